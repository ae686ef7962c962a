/*
 * Lays out a page as one column: heading, explanation, and an empty body layout for the page to
 * fill.
 */
#include "wizard/WizardPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace parvell {

TWizardPage::TWizardPage(const QString& name, const QString& heading, const QString& text,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);

    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("lblHeading"));
    title->setAlignment(Qt::AlignHCenter);
    // Plain text shows characters such as "<" as they are instead of reading them as markup.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    // Relative to the widget's own font: 10 points become 15.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);

    auto* explanation = new QLabel(text, this);
    explanation->setObjectName(QStringLiteral("lblText"));
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(explanation);
    m_body = new QVBoxLayout;
    m_body->setSpacing(2);
    // The body takes the height the two labels leave; the column becomes its owner.
    column->addLayout(m_body, 1);
}

} // namespace parvell
