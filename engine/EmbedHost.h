#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

class QWindow;

namespace parvell::engine {

// Keeps the show's window inside a window of another program (a preview
// pane, xscreensaver's window, the root window): the same size as it, and
// ends the program once that window is gone.
class EmbedHost : public QObject {
    Q_OBJECT
public:
    // `windowId` 0 means the root window of the default screen.
    explicit EmbedHost(quint64 windowId, QObject* parent = nullptr);
    ~EmbedHost() override;

    // Checks that the window exists; false (with the reason) when it does
    // not or there is no X display.
    bool open(QString* error);
    // Puts `child` into the window and keeps it filling it.
    void embed(QWindow* child);

    quint64 windowId() const { return m_id; }

private:
    // The window's size in device pixels; false when it is gone.
    bool query(QSize* size) const;
    void follow();

    quint64 m_id;
    QWindow* m_foreign = nullptr;
    QWindow* m_child = nullptr;
    QTimer m_poll;
    QSize m_size;
};

} // namespace parvell::engine
