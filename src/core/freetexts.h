// Texts the program builds at run time (read-outs, messages, dialog titles,
// labels that follow the state), in the interface's language: a language
// file carries them in its [Texts] section, keyed by name, with the
// built-in French as the default.
#pragma once

#include <QString>
#include <QStringList>

// The text of key in the interface's language; key itself when unknown.
// Numbers and names go in through the text's "%1", "%2"... (QString::arg).
QString FreeText(const char* key);
QString FreeText(const QString& key);
// A filter of the file dialogs ("Description|*.a;*.b|...") with its French
// descriptions in the interface's language.
QString FilterInLanguage(const QString& pipeFilter);
// Every key in table order, and its built-in French text.
QStringList FreeTextKeys();
QString FreeTextBuiltIn(const QString& key);
// Replaces the text of a known key. An empty text is ignored, and so is a
// text that does not carry the same "%1", "%2"... as the built-in one (a
// number would go astray).
void SetFreeText(const QString& key, const QString& text);
// Back to the built-in French texts.
void ResetFreeTexts();
// The English the command-line program speaks for the texts it shares
// with the windows (the alignment's lines).
void UseCommandLineEnglish();
// The placeholders "%1".."%99" of text, sorted: a translation must keep them.
QStringList FreeTextPlaceholders(const QString& text);
