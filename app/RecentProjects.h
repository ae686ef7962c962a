#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QSettings;

// The ten projects opened last, newest first, shown as the numbered items
// "&0 path" ... "&9 path" of the Recent submenu. Paths that differ only in
// letter case count as the same project: the entry keeps the letter case it
// was first stored with.
class TRecentProjectList : public QObject {
    Q_OBJECT
public:
    static constexpr int Capacity = 10;

    // Fills the given submenu; it stays disabled until the list has entries.
    explicit TRecentProjectList(QMenu* recentMenu, QObject* parent = nullptr);

    // Puts the project at the top, dropping the oldest beyond ten.
    void AddProject(const QString& path);
    // Drops the entry equal to the path ignoring case, if there is one.
    void RemoveProject(const QString& path);

    QStringList items() const { return m_items; }
    int count() const { return static_cast<int>(m_items.size()); }

    // Read and write the list in the per-user settings (group
    // "RecentProjects"). save() throws std::runtime_error, naming the
    // settings file, when the settings cannot be written.
    void load();
    void save() const;
    void load(QSettings& settings);
    void save(QSettings& settings) const;

signals:
    // The user chose an entry. Whoever listens opens it, or calls
    // RemoveProject() quietly when the file is gone.
    void projectChosen(const QString& path);

private:
    void rebuildMenu();

    QPointer<QMenu> m_menu; // the window may destroy its menu first
    QStringList m_items;
};
