#include "app/RecentProjects.h"

#include "app/StoredSettings.h"

#include <QAction>
#include <QMenu>
#include <QSettings>


namespace {

const QString recentGroup = QStringLiteral("RecentProjects");

QString entryKey(int i) {
    return QStringLiteral("Item%1").arg(i);
}

// A path may hold "&", which a menu would take for an access key.
QString menuText(int i, const QString& path) {
    return QStringLiteral("&%1 %2").arg(i).arg(QString(path).replace(u'&', QStringLiteral("&&")));
}

} // namespace

TRecentProjectList::TRecentProjectList(QMenu* recentMenu, QObject* parent)
    : QObject(parent), m_menu(recentMenu) {
    rebuildMenu();
}

void TRecentProjectList::AddProject(const QString& path) {
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].compare(path, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        // The entry keeps the letter case it was stored with.
        m_items.move(found, 0);
    } else {
        m_items.prepend(path);
        while (m_items.size() > Capacity)
            m_items.removeLast();
    }
    rebuildMenu();
}

void TRecentProjectList::RemoveProject(const QString& path) {
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].compare(path, Qt::CaseInsensitive) == 0) {
            m_items.removeAt(i);
            break;
        }
    }
    rebuildMenu();
}

void TRecentProjectList::rebuildMenu() {
    if (!m_menu)
        return;
    // The old items may be the one whose click is being delivered right
    // now, so they are let go of later rather than deleted here.
    const QList<QAction*> old = m_menu->actions();
    for (QAction* action : old) {
        m_menu->removeAction(action);
        action->deleteLater();
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const QString path = m_items[i];
        auto* action = new QAction(menuText(i, path), m_menu);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { emit projectChosen(path); });
        m_menu->addAction(action);
    }
    const bool enabled = !m_items.isEmpty();
    m_menu->setEnabled(enabled);
    m_menu->menuAction()->setEnabled(enabled);
}

void TRecentProjectList::load() {
    QSettings settings;
    load(settings);
}

void TRecentProjectList::save() const {
    QSettings settings;
    save(settings);
}

void TRecentProjectList::load(QSettings& settings) {
    m_items.clear();
    settings.beginGroup(recentGroup);
    // Oldest first, each to the top: the stored order survives and case
    // duplicates collapse at the newer position.
    QStringList stored;
    for (int i = Capacity - 1; i >= 0; --i)
        stored.append(settings.value(entryKey(i)).toString());
    settings.endGroup();
    for (const QString& path : stored) {
        if (path.isEmpty())
            continue;
        // AddProject rebuilds the menu each time; ten entries make that cheap.
        AddProject(path);
    }
    rebuildMenu();
}

void TRecentProjectList::save(QSettings& settings) const {
    settings.remove(recentGroup);
    settings.beginGroup(recentGroup);
    for (int i = 0; i < m_items.size(); ++i)
        settings.setValue(entryKey(i), m_items[i]);
    settings.endGroup();
    syncSettings(settings);
}
