// The "Error Report" window: the error files pulled once more, shown, removed from the server
// and kept as dated copies.
#include "menu/fErrors.h"

#include "common/Globals.h"
#include "common/LocalFiles.h"
#include "common/Messages.h"
#include "common/ProgramClock.h"
#include "common/ShowFile.h"
#include "common/SiteContext.h"
#include "common/TextFormats.h"
#include "menu/ErrorFiles.h"
#include "menu/ServerUtilities.h"
#include "platform/Prompter.h"
#include "widgets/LongWaitCancel.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace quillon {

namespace {

// The name of the site the main window has selected; its folder holds the error copies.
QString currentSiteName() {
    return SiteContext::current().name();
}

}  // namespace

// The pull and listing run from here through Form_Load, so the server work is done before the
// window is ever shown.
fErrors::fErrors(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fErrors"));
    setWindowTitle(QStringLiteral("Error Report"));

    Frame1 = new QGroupBox;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    File1 = new QListWidget;
    File1->setObjectName(QStringLiteral("File1"));
    File1->setMinimumSize(260, 140);
    chksave = new QCheckBox(QStringLiteral("Save Files locally"));
    chksave->setObjectName(QStringLiteral("chksave"));
    cmdrmerror = new QPushButton(QStringLiteral("&Remove Errors"));
    cmdrmerror->setObjectName(QStringLiteral("cmdrmerror"));
    cmdrmerror->setAutoDefault(false);
    cmdcancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    cmdcancel->setAutoDefault(false);

    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(File1, 1);
    inner->addWidget(chksave);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdrmerror);
    buttons->addStretch();
    buttons->addWidget(cmdcancel);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);

    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });
    connect(cmdrmerror, &QPushButton::clicked, this, &fErrors::cmdrmerror_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &fErrors::cmdcancel_Click);

    Form_Load();
}

// Form_Unload sets m_unloaded itself, so a window already closed through done() does not run it a
// second time here.
fErrors::~fErrors() {
    if (!m_unloaded) Form_Unload();
}

void fErrors::Form_Load() {
    // Saving is ticked again on every load. Left unticked, the removal also deletes the local
    // copies of the files it removed from the server.
    chksave->setChecked(true);
    // The folder is fixed once per window. Listing, showing, renaming and removing all use it,
    // even if the main window's site changes later.
    m_folder = errorFolder(currentSiteName());
    geterrorcsvfiles(QString());
    // Listed after the pull, so the list holds the copies that are there now.
    refreshList();
}

void fErrors::refreshList() {
    File1->clear();
    File1->addItems(listErrorFiles(m_folder));
}

void fErrors::geterrorcsvfiles(const QString&) {
    const ErrorPullResult result =
        pullErrorFiles(filesRequestForSite(SiteContext::current().index()), m_folder);
    // A skipped pull is not reported. Only a real failure is told, with its own text placed after
    // the heading.
    if (!result.skipped && !result.outcome.ok())
        tell(result.outcome.withText(
            QStringLiteral("The error files could not be fetched from the server.") + kCrLf +
            kCrLf + result.outcome.text));
}

void fErrors::File1_DblClick() {
    const QListWidgetItem* item = File1->currentItem();
    if (!item) return;
    const QString path = m_folder + QLatin1Char('/') + item->text();
    showFile(path, QStringLiteral("The file could not be opened:") + kCrLf + path);
}

// The loop asks again only while a usable name already names a file in the folder. Cancel or a
// blank answer gives an empty name. An unusable name is handed back as it is, so the caller can
// report it.
QString fErrors::askSaveName(const QString& entry) {
    platform::Prompter& prompter = platform::Prompter::instance();
    std::optional<QString> answer =
        prompter.input(QStringLiteral("Enter a name for the ERROR file :"), titles::kSaveFile,
                       savedCopyName(programNow(), entry));
    for (;;) {
        // Cancel or no name keeps the file as it is.
        if (!answer || answer->trimmed().isEmpty()) return QString();
        if (!isUsableCopyName(*answer) || !FileExists(m_folder + QLatin1Char('/') + *answer))
            return *answer;
        answer = prompter.input(QStringLiteral("The filename you entered already exists.") + kCrLf +
                                    QStringLiteral("Enter a new name for the downloaded report:"),
                                titles::kRenameFile, *answer);
    }
}

void fErrors::cmdrmerror_Click() {
    // A No closes the window with nothing removed and nothing renamed.
    const bool sure = ask(QStringLiteral("Are you sure you want to delete the Error files from "
                                         "the call accounting system?") +
                              kCrLf,
                          titles::kConfigureSites);
    if (!sure) {
        reject();
        return;
    }

    QStringList entries;
    // The names are taken before the removal, so row i of the list and entries[i] stay in step for
    // the renaming below.
    for (int i = 0; i < File1->count(); ++i) entries << File1->item(i)->text();

    QPointer<fErrors> self(this);
    const ErrorRemoval removal = removeServerErrorFiles(SiteContext::current().index(), entries);
    // The window may be gone by the time the removal returns; this returns without touching its
    // members.
    if (!self) return;
    // The list below still shows what is left.
    tell(removal.outcome);
    const QSet<QString>& removed = removal.removed;

    if (chksave->isChecked()) {
        QStringList problems;
        // Every listed entry is offered a name, whether or not its server file was removed.
        for (int i = 0; i < entries.size(); ++i) {
            // Highlights the entry whose name is being asked.
            File1->setCurrentRow(i);
            const QString name = askSaveName(entries[i]);
            if (name.isEmpty()) continue;
            if (!isUsableCopyName(name)) {
                problems << QStringLiteral("%1: \"%2\" is not a file name").arg(entries[i], name);
                continue;
            }
            // QFile::rename does not overwrite an existing file, so a name taken after the prompt
            // checked it is reported as a problem rather than replacing that file.
            if (!QFile::rename(m_folder + QLatin1Char('/') + entries[i],
                               m_folder + QLatin1Char('/') + name))
                problems << QStringLiteral("%1 could not be renamed to %2").arg(entries[i], name);
        }
        if (!problems.isEmpty())
            tell(QStringLiteral("Some error files were not saved:") + kCrLf + kCrLf +
                     problems.join(kCrLf),
                 platform::Icon::Exclamation);
    } else {
        // Copies of files gone from the server go too; the user's own files stay.
        for (const QString& entry : entries) {
            // An empty result marks a file that is no copy of a server file, and it is kept. A
            // copy goes only when its server file is in the removed set.
            const QString file = serverFileOfCopy(entry);
            if (!file.isEmpty() && removed.contains(file))
                QFile::remove(m_folder + QLatin1Char('/') + entry);
        }
    }
    reject();
}

void fErrors::cmdcancel_Click() {
    reject();
}

void fErrors::done(int result) {
    // Every way of closing passes through done(), so Form_Unload runs here unless it has already
    // run.
    if (!m_unloaded) Form_Unload();
    QDialog::done(result);
}

void fErrors::Form_Unload() {
    // Marked first, so the destructor after a done() does not run this again.
    m_unloaded = true;
    G().g_PullErrors = true;
}

}  // namespace quillon
