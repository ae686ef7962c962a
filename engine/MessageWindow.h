#pragma once

#include <QColor>
#include <QRasterWindow>
#include <QString>

namespace parvell::engine {

// A plain window with a text on it: the About window, and what the user
// sees when the screensaver cannot run.
class MessageWindow : public QRasterWindow {
    Q_OBJECT
public:
    MessageWindow(const QString& text, const QColor& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_background;
};

} // namespace parvell::engine
