// The language chooser window.
#include "lng/tlngform.h"

#include "core/freetexts.h"
#include "lng/lngchoice.h"
#include "lng/lngwidgets_ui.h"
#include "lng/tformedit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// settingName points to the setting string that the window shows as chosen and writes back on
// closing; it may be null. The folders are taken once, when the window is made.
TLngForm::TLngForm(TFormEdit* editor, QString* settingName, QWidget* parent)
    : QDialog(parent, Qt::Window), Folders(DefaultLngFolders()), Editor(editor),
      SettingName(settingName) {
    setObjectName(QStringLiteral("LngForm"));
    setWindowTitle(QStringLiteral("Fichiers de Traduction"));
    resize(420, 360);
    if (SettingName) SelectedName = *SettingName;

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // A right click selects the item under the pointer and opens it in the editor instead of
    // showing a menu.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Makes text-only tool buttons with a French caption and hint. Their object names make the
    // language walk describe them as Caption controls.
    auto tool = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    SpeedButtonApplyLng = tool("SpeedButtonApplyLng", "Appliquer", "Essayer la langue choisie");
    SpeedButtonSaveLng = tool("SpeedButtonSaveLng", "Créer...",
                              "Créer un fichier langue à partir des textes affichés");
    SpeedButtonEditLng = tool("SpeedButtonEditLng", "Editer", "Editer le fichier langue choisi");
    BitBtnLngOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnLngOk->setObjectName(QStringLiteral("BitBtnLngOk"));
    BitBtnLngCancel = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtnLngCancel->setObjectName(QStringLiteral("BitBtnLngCancel"));

    auto* tools = new QHBoxLayout();
    for (QToolButton* b : {SpeedButtonApplyLng, SpeedButtonSaveLng, SpeedButtonEditLng})
        tools->addWidget(b);
    tools->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtnLngOk);
    buttons->addWidget(BitBtnLngCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);

    connect(SpeedButtonApplyLng, &QToolButton::clicked, this, &TLngForm::ApplyClick);
    connect(SpeedButtonSaveLng, &QToolButton::clicked, this, &TLngForm::CreateClick);
    connect(SpeedButtonEditLng, &QToolButton::clicked, this, &TLngForm::EditClick);
    connect(BitBtnLngOk, &QPushButton::clicked, this, &TLngForm::OkClick);
    // The flag lets done() tell the Cancel button apart from other ways of rejecting, which end
    // without choosing.
    connect(BitBtnLngCancel, &QPushButton::clicked, this, [this] {
        CancelPressed = true;
        reject();
    });
    // A double click tries the language in the same way as Appliquer.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ApplyClick(); });
    connect(ListBox1, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QListWidgetItem* item = ListBox1->itemAt(at)) ListBox1->setCurrentItem(item);
        EditClick();
    });
}

void TLngForm::showEvent(QShowEvent* event) {
    // The window is made before the settings are read: the language they
    // name is the one shown chosen.
    if (SettingName) SelectedName = *SettingName;
    RefreshList();
    QDialog::showEvent(event);
}

namespace {
// Marks the entry of the built-in French among the files.
constexpr int kBuiltInRole = Qt::UserRole + 1;
} // namespace

// The built-in French comes first, marked by kBuiltInRole, followed by the files found. The kept
// name is found again case-insensitively (MatchFixedString). An empty name selects the French, and
// an unknown name leaves no row current.
void TLngForm::RefreshList() {
    ListBox1->clear();
    auto* french = new QListWidgetItem(FreeText("LngBuiltIn"));
    french->setData(kBuiltInRole, true);
    ListBox1->addItem(french);
    ListBox1->addItems(ListLanguageFiles(Folders));
    const auto match = ListBox1->findItems(SelectedName, Qt::MatchFixedString);
    if (SelectedName.isEmpty())
        ListBox1->setCurrentItem(french);
    else if (!match.isEmpty())
        ListBox1->setCurrentItem(match.first());
    else
        ListBox1->setCurrentRow(-1);
}

// A current item counts only while it is also selected.
bool TLngForm::BuiltInSelected() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    return item && item->isSelected() && item->data(kBuiltInRole).toBool();
}

// Empty when the French is chosen or nothing is selected.
QString TLngForm::Selection() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    return item && item->isSelected() && !BuiltInSelected() ? item->text() : QString();
}

// The message from ApplyLanguageFile is shown when the file cannot be used.
void TLngForm::Apply(const QString& path) {
    QString message;
    if (!ApplyLanguageFile(path, &message)) QMessageBox::warning(this, windowTitle(), message);
}

// Only a trial: the choice is settled in done(). With nothing selected, nothing happens.
void TLngForm::ApplyClick() {
    if (BuiltInSelected()) {
        ApplyBuiltInLanguage();
        return;
    }
    const QString name = Selection();
    if (!name.isEmpty()) Apply(LngFilePath(Folders, name));
}

// Always in the user folder, named after the selected file, or "french.lng" for the built-in
// French.
QString TLngForm::ProposedNewPath() const {
    const QString name = BuiltInSelected()
                             ? QStringLiteral("french.lng")
                             : QFileInfo(LngFilePath(Folders, Selection())).fileName();
    return QDir(Folders.user).filePath(name);
}

// The chosen language is applied first because SaveLanguageFile writes the texts the windows show.
// The user folder is made so the dialog can start in it, a name without a suffix gets ".lng", and
// the list is refreshed to show the new file.
void TLngForm::CreateClick() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyClick();
    QGuiApplication::restoreOverrideCursor();
    QDir().mkpath(Folders.user);
    QString path = QFileDialog::getSaveFileName(this, LngStrings.SaveLng, ProposedNewPath(),
                                                QStringLiteral("*.lng"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".lng");
    QString message;
    if (!SaveLanguageFile(path, &message)) QMessageBox::warning(this, windowTitle(), message);
    RefreshList();
}

// With no file selected, or with the French selected, the file of CurrentLngPath is opened.
// OpenInEditor shows the editor without waiting, so the refresh happens at once.
void TLngForm::EditClick() {
    if (!Editor) return;
    const QString name = Selection();
    const QString path = name.isEmpty() ? CurrentLngPath(Folders) : LngFilePath(Folders, name);
    Editor->OpenInEditor(path, Folders.user, LngStrings.Filter);
    RefreshList();
}

// The settings' language is applied again before accept; done() then settles the choice.
void TLngForm::OkClick() {
    // The trial languages are forgotten: the one of the settings first.
    ApplyLanguageFile(LngFilePath(Folders, SettingName ? *SettingName : QString()));
    accept();
}

// Closing other than by OK or the Cancel button leaves both the language and the setting as they
// are. The flag is reset for the next showing. The actions apply with warnings, save, or restore
// the French. The name the Choose calls return becomes the setting.
void TLngForm::done(int result) {
    const bool cancelled = CancelPressed;
    CancelPressed = false;
    if (result != QDialog::Accepted && !cancelled) {
        QDialog::done(result);
        return;
    }
    const tlngactions actions{[this](const QString& p) {
                                  Apply(p);
                                  return true;
                              },
                              [](const QString& p) { return SaveLanguageFile(p); },
                              [] { ApplyBuiltInLanguage(); }};
    if (result == QDialog::Accepted && BuiltInSelected())
        SelectedName = ChooseBuiltInLanguage(Folders, actions);
    else if (result == QDialog::Accepted)
        SelectedName = ChooseLanguageOk(Folders, Selection(), SelectedName, actions);
    else
        SelectedName = ChooseLanguageCancel(Folders, actions);
    if (SettingName) *SettingName = SelectedName;
    QDialog::done(result);
}
