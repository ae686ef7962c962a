#pragma once

#include "widgets/Dialogs.h"
#include "widgets/ScopedOverride.h"

#include <QList>
#include <QPrinter>
#include <QQueue>
#include <gtest/gtest.h>

namespace parvell::test {

// Answers the program's dialogs from queues the test fills, and records what
// was asked. A dialog with no answer queued counts as cancelled (and a
// message box is simply recorded), so nothing ever blocks.
class ScriptedDialogs {
public:
    struct Message {
        QString caption, text;
        QMessageBox::Icon icon;
    };

    ScriptedDialogs() = default;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    QList<Message> messages;
    // Questions asked, and the answers to give (none queued: No).
    QStringList questions;
    QQueue<bool> questionAnswers;
    QList<dialogs::FileRequest> openRequests, saveRequests;
    QQueue<QStringList> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<QColor> colorAnswers;
    int printRequests = 0;
    // Set to accept the print dialog; it may configure the printer (e.g. PDF output).
    std::function<void(QPrinter*)> printSetup;

private:
    dialogs::Seam scripted() {
        dialogs::Seam s;
        s.message = [this](QWidget*, const QString& caption, const QString& text,
                           QMessageBox::Icon icon) {
            messages.append({caption, text, icon});
        };
        s.question = [this](QWidget*, const QString&, const QString& text) {
            questions.append(text);
            return !questionAnswers.isEmpty() && questionAnswers.dequeue();
        };
        s.openFiles = [this](QWidget*, const dialogs::FileRequest& r) {
            openRequests.append(r);
            return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
        };
        s.saveFile = [this](QWidget*, const dialogs::FileRequest& r) {
            saveRequests.append(r);
            return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
        };
        s.color = [this](QWidget*, const QColor&) -> std::optional<QColor> {
            if (colorAnswers.isEmpty())
                return std::nullopt;
            return colorAnswers.dequeue();
        };
        s.print = [this](QWidget*, QPrinter* printer) {
            ++printRequests;
            if (!printSetup)
                return false;
            printSetup(printer);
            return true;
        };
        return s;
    }

    // Last, so the real dialogs are back before the queues go.
    ScopedOverride<dialogs::Seam> m_override{dialogs::seam(), scripted()};
};

} // namespace parvell::test
