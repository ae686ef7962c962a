#include "wizard/WizardPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace parvell {

TWizardPage::TWizardPage(const QString& name, const QString& heading, const QString& text,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    m_heading->setAlignment(Qt::AlignHCenter);
    m_heading->setTextFormat(Qt::PlainText);
    QFont font = m_heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    m_heading->setFont(font);

    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("lblText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(6);
    column->addWidget(m_heading);
    column->addWidget(m_text);
    m_body = new QVBoxLayout;
    m_body->setSpacing(2);
    column->addLayout(m_body, 1);
}

} // namespace parvell
