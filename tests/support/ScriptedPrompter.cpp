/*
 * Stands in for the platform's dialogs during a test: it installs itself as the Prompter instance
 * for its lifetime and answers each message, input and file dialog from a queue of steps the test
 * scripts beforehand. Each prompt is recorded and then takes the step at the front of the queue. A
 * prompt with no step left, or a step of another kind, is reported as a test failure. Steps still
 * queued at destruction also fail the test, unless leftovers were allowed or the test was skipped.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <utility>

namespace testsupport {

using platform::Answer;

ScriptedPrompter::ScriptedPrompter() {
    platform::Prompter::setInstance(this);
}
// Clearing the instance first means no dialog reaches this prompter while it is being destroyed.
ScriptedPrompter::~ScriptedPrompter() {
    platform::Prompter::setInstance(nullptr);
    // An answer nobody asked for is a prompt the window did not show.
    if (!m_script.empty() && !m_unusedAllowed && !::testing::Test::IsSkipped())
        ADD_FAILURE() << m_script.size() << " scripted answer(s) left unused";
}

// A message step carries only the button; it has no text.
ScriptedPrompter& ScriptedPrompter::answer(Answer a) {
    m_script.push_back({Prompt::Kind::Message, a, std::nullopt});
    return *this;
}
ScriptedPrompter& ScriptedPrompter::inputText(const QString& text) {
    m_script.push_back({Prompt::Kind::Input, Answer::Ok, text});
    return *this;
}
// The input dialog returns the step's text, so this step's empty text reads as a cancel (nullopt).
ScriptedPrompter& ScriptedPrompter::cancelInput() {
    m_script.push_back({Prompt::Kind::Input, Answer::Cancel, std::nullopt});
    return *this;
}
ScriptedPrompter& ScriptedPrompter::filePath(const QString& path) {
    m_script.push_back({Prompt::Kind::SaveFile, Answer::Ok, path});
    return *this;
}
ScriptedPrompter& ScriptedPrompter::cancelFile() {
    m_script.push_back({Prompt::Kind::SaveFile, Answer::Cancel, std::nullopt});
    return *this;
}

QStringList ScriptedPrompter::messages() const {
    QStringList out;
    for (const Prompt& p : m_prompts)
        if (p.kind == Prompt::Kind::Message) out << p.text;
    return out;
}

std::optional<ScriptedPrompter::Step> ScriptedPrompter::next(Prompt::Kind kind,
                                                             const QString& what) {
    auto isFile = [](Prompt::Kind k) {
        return k == Prompt::Kind::SaveFile || k == Prompt::Kind::OpenFile;
    };
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString();
        return std::nullopt;
    }
    // Steps are used strictly first in, first out; one taken for the wrong kind is still used up.
    Step s = m_script.front();
    m_script.pop_front();
    // Save and open dialogs are treated as the same kind, so a filePath() or cancelFile() step
    // also answers an open dialog.
    if (s.kind != kind && !(isFile(s.kind) && isFile(kind))) {
        ADD_FAILURE() << "prompt of another kind than scripted: " << what.toStdString();
    }
    return s;
}

Answer ScriptedPrompter::message(const QString& text, const QString& title, platform::Icon icon,
                                 platform::Buttons buttons) {
    // The prompt is recorded before its step is looked up, so messages() lists even an unexpected
    // prompt.
    m_prompts.push_back({Prompt::Kind::Message, text, title, icon, buttons, {}});
    if (m_onMessage) m_onMessage(text);
    auto s = next(Prompt::Kind::Message, text);
    // With nothing scripted, the refusing button is given: No for a Yes/No prompt, Cancel for any
    // other.
    if (!s) return buttons == platform::Buttons::YesNo ? Answer::No : Answer::Cancel;
    return s->answer;
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title,
                                               const QString& defaultText) {
    m_prompts.push_back({Prompt::Kind::Input,
                         prompt,
                         title,
                         platform::Icon::None,
                         platform::Buttons::OkCancel,
                         {},
                         defaultText});
    auto s = next(Prompt::Kind::Input, prompt);
    if (!s) return std::nullopt;
    return s->text;
}

std::optional<QString> ScriptedPrompter::saveFile(const platform::FileDialogRequest& request) {
    m_prompts.push_back({Prompt::Kind::SaveFile, request.title, request.title, platform::Icon::None,
                         platform::Buttons::OkCancel, request});
    // std::exchange empties the hook, so the action runs only at the first save dialog after it
    // was set.
    if (const std::function<void()> meanwhile = std::exchange(m_onSave, {})) meanwhile();
    auto s = next(Prompt::Kind::SaveFile, QStringLiteral("save dialog ") + request.proposedName);
    if (!s) return std::nullopt;
    return s->text;
}

std::optional<QString> ScriptedPrompter::openFile(const platform::FileDialogRequest& request) {
    m_prompts.push_back({Prompt::Kind::OpenFile, request.title, request.title, platform::Icon::None,
                         platform::Buttons::OkCancel, request});
    auto s = next(Prompt::Kind::OpenFile, QStringLiteral("open dialog ") + request.title);
    if (!s) return std::nullopt;
    return s->text;
}

}  // namespace testsupport
