#include "remote/ssh/ServerQuestions.h"

#include "remote/ShellLines.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

// Words that name a password, as sudo, PAM modules and their translations put it ("Password:",
// "LDAP Password:", "Passwort:", "Mot de passe :", "Contraseña:", "Lösenord:", ...). Matched
// without regard to case, anywhere in the question.
constexpr const char* kPasswordWords =
    "passw|passphrase|passord|kennwort|mot de passe|contrase|senha|wachtwoord|adgangskode|"
    "l\\x{F6}senord|senord|salasana|heslo|jelsz|parola|lozinka|geslo";

// Words that name a second factor: a code, a PIN, a token ("Verification code:", "Enter
// PASSCODE:", "OTP:", "Enter PIN for 'PIV Card Holder pin':").
constexpr const char* kSecondFactorWords =
    "verification|one[- ]time|\\botp\\b|passcode|\\bpin\\b|\\btoken\\b|\\bcode\\b|"
    "authenticat|yubikey|second factor";

// Words of a question about another password than the login's own: a new one, the new one
// again. The login's password does not answer them.
constexpr const char* kOtherPasswordWords =
    "\\b(new|again|retype|re-?enter|repeat|confirm|verify|neue[sr]?|wiederhol\\w*|nouveau|"
    "nouvelle|nuev[ao]|nov[ao]|nieuw)\\b";

bool names(const QString& text, const char* words) {
    return text.contains(
        QRegularExpression(QString::fromLatin1(words), QRegularExpression::CaseInsensitiveOption));
}

}  // namespace

bool isPasswordQuestion(const QString& prompt, bool echo) {
    if (echo) return false;
    const QString text = prompt.simplified();
    return names(text, kPasswordWords) && !names(text, kSecondFactorWords) &&
           !names(text, kOtherPasswordWords);
}

bool isSudoQuestion(const QString& question) {
    return question.startsWith(QLatin1String("[sudo] "));
}

QString trailingQuestion(QByteArrayView text) {
    static const QRegularExpression endsInColon(QStringLiteral(" ?: ?$"));
    const qsizetype lineStart = text.lastIndexOf('\n') + 1;
    const QByteArrayView last = text.sliced(lineStart);
    if (last.size() > 200) return {};
    QString line = decodeServerText(last.toByteArray());
    // A terminal line may be written over from its start: what shows is after the last CR.
    line = line.mid(line.lastIndexOf(QLatin1Char('\r')) + 1);
    if (isSudoQuestion(line)) return serverWords(line.trimmed());
    if (!line.contains(endsInColon)) return {};
    if (!names(line, kPasswordWords) && !names(line, kSecondFactorWords)) return {};
    return serverWords(line.trimmed());
}

}  // namespace quillon
