#include "platform/dialogs/scripted_dialogs.h"

#include <QDialog>

#include <algorithm>

namespace plat {

ScriptedDialogs::ScriptedDialogs() : previous_(&Dialogs()) {
    SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    // Put the previous service back only while this one is still installed.
    if (&Dialogs() == this) SetDialogs(previous_);
}

ScriptedDialogs& ScriptedDialogs::answerMessage(int buttonCode) {
    messages_.push_back(buttonCode);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(const QString& text) {
    inputs_.emplace_back(text);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelInput() {
    inputs_.emplace_back(std::nullopt);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFile(const QString& fileName) {
    files_.emplace_back(fileName);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelFile() {
    files_.emplace_back(std::nullopt);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerModal(std::function<int(QDialog&)> answer) {
    modals_.push_back(std::move(answer));
    return *this;
}

std::vector<Prompt> ScriptedDialogs::prompts(Prompt::Kind kind) const {
    std::vector<Prompt> out;
    std::copy_if(prompts_.begin(), prompts_.end(), std::back_inserter(out),
                 [kind](const Prompt& p) { return p.kind == kind; });
    return out;
}

int ScriptedDialogs::unanswered() const {
    return int(std::count_if(prompts_.begin(), prompts_.end(), [](const Prompt& p) { return !p.answered; }));
}

std::size_t ScriptedDialogs::pendingAnswers() const {
    return messages_.size() + inputs_.size() + files_.size() + modals_.size();
}

int ScriptedDialogs::MsgBox(const QString& prompt, int style, const QString& title) {
    Prompt p;
    p.kind = Prompt::Kind::Message;
    p.title = title;
    p.text = prompt;
    p.style = style;
    if (messages_.empty()) {
        p.answered = false;
        p.answer = (style & 0x0F) == mb::OKOnly ? mb::OK : mb::Cancel;
    } else {
        p.answer = messages_.front();
        messages_.pop_front();
    }
    prompts_.push_back(p);
    return p.answer;
}

InputBoxResult ScriptedDialogs::InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    Prompt p;
    p.kind = Prompt::Kind::Input;
    p.title = title;
    p.text = prompt;
    p.defaultText = defaultText;
    InputBoxResult result;
    result.cancelled = true;
    if (inputs_.empty()) {
        p.answered = false;
    } else {
        if (inputs_.front()) {
            result.text = *inputs_.front();
            result.cancelled = false;
        }
        inputs_.pop_front();
    }
    prompts_.push_back(p);
    return result;
}

FileDialogResult ScriptedDialogs::file(Prompt::Kind kind, const QString& title, const QString& filter,
                                       const QString& initialFolder) {
    Prompt p;
    p.kind = kind;
    p.title = title;
    p.text = filter;
    p.initialFolder = initialFolder;
    FileDialogResult result;
    if (files_.empty()) {
        p.answered = false;
    } else {
        if (files_.front()) {
            result.fileName = *files_.front();
            result.cancelled = false;
        }
        files_.pop_front();
    }
    prompts_.push_back(p);
    return result;
}

FileDialogResult ScriptedDialogs::OpenFile(const QString& title, const QString& filter, const QString& initialFolder) {
    return file(Prompt::Kind::Open, title, filter, initialFolder);
}

FileDialogResult ScriptedDialogs::SaveFile(const QString& title, const QString& filter, const QString& initialFolder) {
    return file(Prompt::Kind::Save, title, filter, initialFolder);
}

int ScriptedDialogs::ShowModal(QDialog& window) {
    Prompt p;
    p.kind = Prompt::Kind::Modal;
    p.title = window.windowTitle();
    p.text = window.objectName();
    // Recorded before the answer runs, so prompts the window raises follow it.
    prompts_.push_back(p);
    const std::size_t at = prompts_.size() - 1;
    int code = QDialog::Rejected;
    if (modals_.empty()) {
        prompts_[at].answered = false;
    } else {
        const auto answer = std::move(modals_.front());
        modals_.pop_front();
        code = answer(window);
    }
    window.setResult(code);
    prompts_[at].answer = code;
    return code;
}

DialogsGuard::DialogsGuard(DialogService& service) : previous_(&Dialogs()) {
    SetDialogs(&service);
}

DialogsGuard::~DialogsGuard() {
    SetDialogs(previous_);
}

}  // namespace plat
