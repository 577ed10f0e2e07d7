// `orvanel-cli render` over the program's own settings and thread count.
#pragma once

#include <QStringList>

#include <cstdio>

// The render command (output/rendercommand.h) loading the program's settings
// and setting the engine's thread count.
int RunRenderCommand(const QStringList& args, std::FILE* out = stdout, std::FILE* err = stderr);
