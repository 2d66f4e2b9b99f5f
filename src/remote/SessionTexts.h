#pragma once
// What a session tells when a line or a fetch cannot be done: the real sessions, the change
// exchange and the test fake all say it in these words, so a window shows the same with both.
#include <QString>

namespace quillon::sessiontexts {

inline QString noServerAddress() {
    return QStringLiteral("No server address is configured for this site.");
}
inline QString notConnected() {
    return QStringLiteral("Not connected to the server.");
}
// A handler run during the wait (a window closed meanwhile) destroyed the session waited on.
inline QString closedWhileWaiting() {
    return QStringLiteral("The session was closed while it waited.");
}
inline QString busy() {
    return QStringLiteral("The session is busy.");
}
inline QString busyWithLine() {
    return QStringLiteral("The session is busy with another line.");
}
inline QString busyWithTransfer() {
    return QStringLiteral("The session is busy with another transfer.");
}
// A line's deadline passed; with `closed` the session was closed for it.
inline QString lineTimedOut(int seconds, const QString& line, bool closed = false) {
    return QStringLiteral("No answer from the server within %1 seconds to: %2")
               .arg(seconds)
               .arg(line) +
           (closed ? QStringLiteral("; the session was closed.") : QString());
}
// The line stopped at a password question (sudo asking the shell login's password) or one for a
// second factor, `question` as the server put it; it was interrupted with Ctrl-C and nothing was
// typed into the question.
inline QString passwordAsked(const QString& line, const QString& question = {}) {
    if (!question.isEmpty())
        return QStringLiteral(
                   "The server asked the shell login \"%2\" while running: %1. The command was "
                   "not run; nothing was typed into the question. The shell login must be "
                   "allowed to run it without a password or a code (sudo NOPASSWD).")
            .arg(line, question);
    return QStringLiteral(
               "The server asked the shell login for a password while running: %1. The command "
               "was not run; nothing was typed into the question. The shell login must be "
               "allowed to run it without a password (sudo NOPASSWD).")
        .arg(line);
}
// The server had closed the session before the line reached its shell (a shell that logs itself
// out when idle, a server that ended the login): nothing of the line ran.
inline QString closedBeforeSent(const QString& line) {
    return QStringLiteral(
               "The server had closed the session before this was sent: %1. Nothing of it ran "
               "(the server may log out a shell left idle); try again.")
        .arg(line);
}
// The server ended the session after the line had started (the line may have ended it).
inline QString droppedWhileRunning(const QString& line) {
    return QStringLiteral(
               "The server closed the session while running: %1. It ran in part: what it did "
               "before the session ended stays done.")
        .arg(line);
}
// The link broke (no close from the server) before the line was known to have started.
inline QString linkBrokeWhileRunning(const QString& line) {
    return QStringLiteral(
               "The connection to the server broke while sending: %1. It may have run in part or "
               "whole on the server.")
        .arg(line);
}
// A line stopped at a question that is not sudo's own, or came after output of the line: it
// was interrupted once no output followed for a while.
inline QString stoppedAtQuestion(const QString& line, const QString& question) {
    return QStringLiteral(
               "The server stopped at what looked like a question: '%2'; it may have run in part. "
               "The line was interrupted and nothing was typed into the question: %1")
        .arg(line, question);
}
// The login printed something and then waited, without a shell prompt: a banner waiting for
// Enter, a menu, a restricted shell.
inline QString loginStopped(const QString& lastLine, const QString& host) {
    return QStringLiteral(
               "The server's login stopped at: %1 (the login at %2 must go straight to a shell "
               "prompt; the program answers no banner, menu or question of a login)")
        .arg(lastLine.isEmpty() ? QStringLiteral("(nothing)") : lastLine, host);
}
// The login showed no prompt by the connect's deadline (`seconds`).
inline QString noShellPrompt(const QString& host, int seconds) {
    return QStringLiteral("The server %1 showed no shell prompt within %2 seconds.")
        .arg(host)
        .arg(seconds);
}
// The server ended the connection while the session was being set up.
inline QString sessionClosed(const QString& host) {
    return QStringLiteral("The server %1 closed the session.").arg(host);
}
// The link to the server stopped carrying anything: the server answered none of the
// keep-alives for `seconds` (a firewall or a line that forgot the connection without a word).
inline QString linkLost(int seconds) {
    return QStringLiteral(
               "The connection to the server stopped answering: nothing came back for %1 "
               "seconds, not even to the program's keep-alive messages. The link was closed.")
        .arg(seconds);
}
// The same while a line ran: what the line did on the server is not known.
inline QString linkLostWhileRunning(int seconds, const QString& line) {
    return QStringLiteral(
               "The connection to the server stopped answering while running: %1. Nothing came "
               "back for %2 seconds, not even to the program's keep-alive messages; the line may "
               "have run in part or whole on the server.")
        .arg(line)
        .arg(seconds);
}
// The same found between lines: the line was not sent.
inline QString linkLostBeforeSent(int seconds, const QString& line) {
    return QStringLiteral(
               "The connection to the server had stopped answering before this was sent: %1. "
               "Nothing came back for %2 seconds, not even to the program's keep-alive "
               "messages; nothing of it ran.")
        .arg(line)
        .arg(seconds);
}
// The long wait's Cancel during a line.
inline QString lineCancelled() {
    return QStringLiteral("Cancelled by the user; the server may still finish the work.");
}
// The long wait's Cancel during a fetch.
inline QString fetchCancelled(const QString& remotePath) {
    return QStringLiteral("Cancelled by the user; %1 was not fetched.").arg(remotePath);
}
// A fetch that received nothing for its deadline; the session was closed.
inline QString fetchStalled(int seconds, const QString& remotePath) {
    return QStringLiteral(
               "No data from the server within %1 seconds while fetching %2; the "
               "session was closed.")
        .arg(seconds)
        .arg(remotePath);
}
// A failed fetch, `why` one of the reasons below or the server's own words.
inline QString fetchFailed(const QString& remotePath, const QString& why) {
    return QStringLiteral("Could not fetch %1: %2").arg(remotePath, why);
}
inline QString noSuchFile() {
    return QStringLiteral("the server has no such file");
}
inline QString transferBrokeOff() {
    return QStringLiteral("the transfer broke off");
}
// An answer of the server's that could not be read or made no sense (`what` it was): nothing
// after it on the session can be trusted, so the session was closed.
inline QString unreadableAnswer(const QString& what) {
    return QStringLiteral(
               "the server sent an answer that could not be read (%1); the session "
               "was closed")
        .arg(what);
}
inline QString couldNotWrite(const QString& localPath, const QString& why) {
    return QStringLiteral("could not write %1: %2").arg(localPath, why);
}

}  // namespace quillon::sessiontexts
