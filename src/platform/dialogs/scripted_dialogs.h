#pragma once
// Dialog service for tests: records every prompt in order and answers from
// queues the test fills beforehand. Constructing one installs it as the
// process-wide service; destroying it puts the previous service back.
//
//   plat::ScriptedDialogs dialogs;
//   dialogs.answerMessage(plat::mb::Retry).answerMessage(plat::mb::Abort);
//   ... code under test ...
//   EXPECT_EQ(dialogs.prompts()[0].title, "Aviso al Operador");
//   EXPECT_EQ(dialogs.unanswered(), 0);
//
// A prompt met with an empty queue is recorded as unanswered and gets a safe
// answer: 1 (OK) for a box with only OK, else 2 (Cancel); a cancelled input
// box or file dialog; QDialog::Rejected for a modal window.

#include "platform/dialogs/dialog_service.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace plat {

struct Prompt {
    enum class Kind { Message, Input, Open, Save, Modal };
    Kind kind = Kind::Message;
    QString title;          // as passed (a modal window: its window title)
    QString text;           // message or input prompt; file dialogs: the filter; modal: object name
    int style = 0;          // message boxes
    QString defaultText;    // input boxes
    QString initialFolder;  // file dialogs
    bool answered = true;   // false when the queue was empty
    int answer = 0;         // the code returned (messages, modal windows)
};

class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers, used in the order given, one queue per kind of dialog.
    ScriptedDialogs& answerMessage(int buttonCode);
    ScriptedDialogs& answerInput(const QString& text);
    ScriptedDialogs& cancelInput();
    ScriptedDialogs& answerFile(const QString& fileName);  // open and save dialogs
    ScriptedDialogs& cancelFile();
    // The callback may fill the window's fields or press its buttons; its
    // result becomes the window's result code. The window is not shown.
    ScriptedDialogs& answerModal(std::function<int(QDialog&)> answer);

    const std::vector<Prompt>& prompts() const { return prompts_; }
    std::vector<Prompt> prompts(Prompt::Kind kind) const;
    int unanswered() const;
    // Answers still queued (a test may expect all of them used).
    std::size_t pendingAnswers() const;
    void clearPrompts() { prompts_.clear(); }

    int MsgBox(const QString& prompt, int style = mb::OKOnly, const QString& title = QString()) override;
    InputBoxResult InputBox(const QString& prompt, const QString& title = QString(),
                            const QString& defaultText = QString()) override;
    FileDialogResult OpenFile(const QString& title, const QString& filter,
                              const QString& initialFolder = QString()) override;
    FileDialogResult SaveFile(const QString& title, const QString& filter,
                              const QString& initialFolder = QString()) override;
    int ShowModal(QDialog& window) override;

private:
    FileDialogResult file(Prompt::Kind kind, const QString& title, const QString& filter,
                          const QString& initialFolder);

    DialogService* previous_;
    std::vector<Prompt> prompts_;
    std::deque<int> messages_;
    std::deque<std::optional<QString>> inputs_;  // nullopt: cancelled
    std::deque<std::optional<QString>> files_;
    std::deque<std::function<int(QDialog&)>> modals_;
};

// Installs any service for a scope and restores the previous one.
class DialogsGuard {
public:
    explicit DialogsGuard(DialogService& service);
    ~DialogsGuard();
    DialogsGuard(const DialogsGuard&) = delete;
    DialogsGuard& operator=(const DialogsGuard&) = delete;

private:
    DialogService* previous_;
};

}  // namespace plat
