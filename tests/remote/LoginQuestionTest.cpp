// The questions a server asks at a keyboard-interactive login: the password answers the
// password's question only; any other is told to the user with its text.
#include "remote/ssh/Connection.h"
#include "remote/ssh/ServerQuestions.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

struct Question {
    const char* prompt;
    bool echo;
    bool password;  // answered with the login's password
};

TEST(LoginQuestions, OnlyThePasswordsOwnIsAnsweredWithIt) {
    const Question questions[] = {
        // The password's question, as PAM modules, sshd and translations ask it.
        {"Password: ", false, true},
        {"password:", false, true},
        {"varneltail@127.0.0.1's password: ", false, true},
        {"LDAP Password: ", false, true},
        {"Password for varneltail@EXAMPLE.COM: ", false, true},
        {"Passwort: ", false, true},
        {"Passwort f\xc3\xbcr varneltail:", false, true},
        {"Mot de passe : ", false, true},
        {"Contrase\xc3\xb1"
         "a: ",
         false, true},
        // An expired password: the current one is the login's, the new one is not.
        {"Current password: ", false, true},
        {"(current) UNIX password: ", false, true},
        {"New password: ", false, false},
        {"Retype new password: ", false, false},
        {"Enter new UNIX password: ", false, false},
        {"Re-enter new password: ", false, false},
        {"Neues Passwort: ", false, false},
        {"Nouveau mot de passe : ", false, false},
        {"Nueva contrase\xc3\xb1"
         "a: ",
         false, false},
        {"Password (again): ", false, false},
        // A second factor.
        {"Verification code: ", false, false},
        {"One-time password (OATH) for `varneltail': ", false, false},
        {"Enter PASSCODE: ", false, false},
        {"Token: ", false, false},
        {"OTP password: ", false, false},
        // Not a password at all, or shown as typed: no password is ever echoed.
        {"Username: ", true, false},
        {"Password: ", true, false},
        {"", false, false},
        {"Press Enter to continue", false, false},
    };
    for (const Question& q : questions)
        EXPECT_EQ(isPasswordQuestion(QString::fromUtf8(q.prompt), q.echo), q.password)
            << '"' << q.prompt << "\" echo " << q.echo;
}

TEST(LoginQuestions, AnotherQuestionIsToldWithItsTextAndTheServersWords) {
    SessionTarget t;
    t.host = QStringLiteral("10.1.2.3");
    t.port = 2200;
    t.login = QStringLiteral("varneltail");
    const QString told = unansweredQuestionText(
        t, QStringLiteral("New password: "),
        QStringLiteral("You are required to change your password immediately (administrator "
                       "enforced)\n"));
    EXPECT_EQ(told,
              QStringLiteral(
                  "The server 10.1.2.3 port 2200 asked the login varneltail a question that the "
                  "program does not answer: \"New password:\". Only the password question is "
                  "answered with the password. The server said: \"You are required to change your "
                  "password immediately (administrator enforced)\". Log in once with another SSH "
                  "program to answer it (an expired password is changed so), then try again."));
    EXPECT_FALSE(unansweredQuestionText(t, QStringLiteral("Verification code:"), QString())
                     .contains(QLatin1String("The server said")));
}

}  // namespace
