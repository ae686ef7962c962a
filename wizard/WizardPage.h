#pragma once

#include <QWidget>

class QVBoxLayout;

namespace parvell {

// One page of the wizard: a centred heading in larger navy text, a wrapped
// explanation below it, then whatever the page adds to body().
class TWizardPage : public QWidget {
    Q_OBJECT
public:
    TWizardPage(const QString& name, const QString& heading, const QString& text,
                QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }

private:
    QVBoxLayout* m_body;
};

} // namespace parvell
