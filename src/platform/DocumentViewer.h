#pragma once
// Shows a file to the user in the desktop's program for it (reports, exports, folders),
// and runs a local command line to its end.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// What the viewer made of a file it was handed.
struct ViewerVerdict {
    bool opened = true;
    // When not opened: the viewer's own words (its error output), or why it did not start.
    QString reason;
};
using ViewerAnswer = std::function<void(const ViewerVerdict&)>;

class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // Hands the file or folder to the viewer without waiting for it. `answer` is called once,
    // now or later from the event loop, with the viewer's verdict.
    virtual void open(const QString& path, ViewerAnswer answer = {}) = 0;
    // Runs a local command line and waits until it ends; returns its exit code, -1 when it
    // could not be started.
    virtual int runAndWait(const QString& program, const QStringList& arguments) = 0;

    static DocumentViewer& instance();
    // Installs a viewer (not owned); nullptr restores the desktop viewer.
    static void setInstance(DocumentViewer* viewer);
};

// Starts `xdg-open` (or the command in QUILLON_VIEWER) with the path as its last argument. Its
// verdict is its exit status: `xdg-open` ends with a failure when no program opens the file.
// A viewer still running after `patienceMs` has opened the file (a viewer that shows the file
// itself runs until the user closes it); it is left running, past the program's end too.
class DesktopViewer : public DocumentViewer {
public:
    static constexpr int kPatienceMs = 5000;

    explicit DesktopViewer(int patienceMs = kPatienceMs) : m_patienceMs(patienceMs) {}

    void open(const QString& path, ViewerAnswer answer = {}) override;
    int runAndWait(const QString& program, const QStringList& arguments) override;

    // Opens whose verdict is still awaited, and viewers still running, of every desktop viewer.
    static int unanswered();
    static int running();

private:
    int m_patienceMs;
};

}  // namespace platform
