/*
 * Registers the process-wide organisation name, application name and version with
 * QCoreApplication; PARVELL_VERSION has to expand to a string literal.
 */
#include "widgets/AppIdentity.h"

#include <QCoreApplication>

namespace parvell {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaline"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane/Development/Parvell"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PARVELL_VERSION));
}

} // namespace parvell
