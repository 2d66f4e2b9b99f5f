/*
 * Keeps the table of windows by class name and menu button, and opens windows modally.
 * createWindow looks a name up and makes the window through its entry's create, unless a test hook
 * is set; then the hook hears the name and nothing is made. openWindow passes the made window to
 * the caller's callback, then to runModalWindow, which shows it, waits for it to close and deletes
 * it. The table and the hook are function-local statics shared by every caller.
 */
#include "widgets/WindowRegistry.h"

#include "common/Messages.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace quillon {

namespace {

QList<WindowEntry>& table() {
    static QList<WindowEntry> entries;
    return entries;
}

WindowOpenHook& hook() {
    static WindowOpenHook h;
    return h;
}

// Ends the wait for a plain window shown modally once it is hidden or closed.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop* loop) : m_loop(loop) {}
    // Returning false lets the window still handle its own Hide and Close; either one ends the
    // wait.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};

}  // namespace

void runModalWindow(QWidget* window) {
    // The window lives on the heap: whatever happens during its wait, nothing frees it under
    // the caller but Qt's own parent rules, which the pointer below notices.
    QPointer<QWidget> guard(window);
    // Without this a closed window could be freed while the wait below still uses it; here it is
    // deleted once, at the end.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
    } else {
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HideWatcher watcher(&loop);
        window->installEventFilter(&watcher);
        window->show();
        // A window that is not visible after show() would leave the loop waiting for a Hide that
        // already came.
        if (window->isVisible()) loop.exec();
        // The window may have been deleted during the wait; only a live one has the filter removed
        // before the watcher goes out of scope.
        if (guard) window->removeEventFilter(&watcher);
    }
    // Once its wait has returned no code of the window is running: it can go at once.
    delete guard.data();
}

void WindowRegistry::add(WindowEntry entry) {
    for (WindowEntry& e : table()) {
        // Names compare case-sensitively here, unlike forButton's buttons; adding "fDetailReport"
        // twice keeps one entry, the later.
        if (e.window == entry.window) {
            e = std::move(entry);
            return;
        }
    }
    table().append(std::move(entry));
}

const WindowEntry* WindowRegistry::forButton(const QString& button) {
    // An empty button would otherwise match every entry opened by name only.
    if (button.isEmpty()) return nullptr;
    for (const WindowEntry& e : table())
        if (e.button.compare(button, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

const WindowEntry* WindowRegistry::forWindow(const QString& window) {
    for (const WindowEntry& e : table())
        if (e.window == window) return &e;
    return nullptr;
}

QList<WindowEntry> WindowRegistry::entries() {
    return table();
}

void WindowRegistry::remove(const QString& window) {
    table().removeIf([&](const WindowEntry& e) { return e.window == window; });
}

void WindowRegistry::clear() {
    table().clear();
}

void setWindowOpenHook(WindowOpenHook h) {
    hook() = std::move(h);
}

QWidget* createWindow(const QString& window, QWidget* parent, const QVariant& argument) {
    const WindowEntry* entry = WindowRegistry::forWindow(window);
    // While a hook is set, nothing is made: a known name goes to the hook, an unknown one is
    // dropped, and both return nullptr.
    if (hook()) {
        if (entry) hook()(window);
        return nullptr;
    }
    return entry ? entry->create(parent, argument) : nullptr;
}

bool openWindow(const QString& window, QWidget* parent, const QVariant& argument,
                const WindowMade& made) {
    if (!WindowRegistry::forWindow(window)) return false;
    QWidget* w = createWindow(window, parent, argument);
    // A found entry that yields no window (the hook, or create returning nullptr) still counts as
    // opened, with nothing shown.
    if (!w) return true;
    if (made) made(w);
    runModalWindow(w);
    return true;
}

bool openWindowOrTell(const QString& window, QWidget* parent, const QVariant& argument,
                      const WindowMade& made) {
    // openWindow is false only for a name with no entry.
    if (openWindow(window, parent, argument, made)) return true;
    tell(QStringLiteral("The window %1 is not part of this program.").arg(window),
         platform::Icon::Critical);
    return false;
}

}  // namespace quillon
