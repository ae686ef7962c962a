/*
 * Drives the file list widget from outside: rows come from real files in a fresh folder and are
 * read back through the model, the header and the selection. The fixture fixes the locale before a
 * view exists, because dates and sorting follow it. The layout tests write widths and sort order
 * to settings and read them into another view, as a restart would. The last test stands apart and
 * covers the local paths taken from dropped MIME data.
 */
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "filelist/FileListTestSupport.h"
#include "project/uFileUtils.h"
#include "widgets/FileDrops.h"

#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace parvell::test;

namespace {

// The view is owned here and replaced by restartView, so a reference or pointer taken from it
// before that call dangles afterwards.
class FileList : public ::testing::Test {
protected:
    void SetUp() override {
        useUsEnglish();
        dir = freshDir("list");
        view = std::make_unique<TFileListView>();
        // The width matters to the column tests: Filename, Size and Date take 250 + 75 + 75 = 400
        // pixels, and what is left of the viewport goes to Type.
        view->resize(560, 300);
    }

    QString cell(int row, int column) const {
        return view->model()->index(row, column).data().toString();
    }
    // Cuts each path after its last slash. Without a slash lastIndexOf gives -1, so mid(0) keeps
    // the whole text, and an empty path stays empty.
    QStringList names() const {
        QStringList result;
        for (const QString& p : view->paths())
            result.append(p.mid(p.lastIndexOf('/') + 1));
        return result;
    }
    // Aims at the middle of the section, because a press close to its edge would take hold of the
    // resize handle instead of sorting.
    void clickHeader(int section) {
        QHeaderView* h = view->header();
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    // Replaces the selection, then adds whole rows one by one. The Rows flag widens the index in
    // column 0 to all cells of its row.
    void select(std::initializer_list<int> rows) {
        view->selectionModel()->clearSelection();
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString dir;
    // Stores the view's layout and replaces it by a fresh view that reads
    // it back, as a restart of the program does.
    void restartView() {
        {
            // This scope ends the writing QSettings before another one reads, and its destructor
            // flushes pending changes to storage.
            QSettings settings;
            view->saveSettings(settings);
        }
        // The new view is built before the assignment destroys the old one, so for a moment both
        // exist.
        view = std::make_unique<TFileListView>();
        QSettings settings;
        view->restoreSettings(settings);
    }

    std::unique_ptr<TFileListView> view;
};

TEST_F(FileList, StartsEmptyWithTheDesignedColumnsSortedByFilename) {
    EXPECT_EQ(view->objectName(), "lvFiles");
    EXPECT_EQ(view->rowCount(), 0);
    const char* captions[] = {"Filename", "Size", "Type", "Date"};
    const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter,
                                   Qt::AlignRight};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(view->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        // The mask drops vertical flags such as AlignVCenter, leaving just the horizontal part to
        // compare.
        EXPECT_EQ(view->model()
                          ->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)
                          .value<Qt::Alignment>() &
                      Qt::AlignHorizontal_Mask,
                  align[c]);
    }
    EXPECT_EQ(view->header()->sectionSize(0), 250);
    EXPECT_EQ(view->header()->sectionSize(1), 75);
    EXPECT_EQ(view->header()->sectionSize(3), 75);
    // The width of Type is checked after showing, since it depends on the final width of the
    // viewport.
    view->show();
    EXPECT_EQ(view->header()->sectionSize(2), view->viewport()->width() - 400)
        << "Type takes the rest of the width";
    EXPECT_EQ(view->sortColumn(), 0);
    EXPECT_TRUE(view->sortAscending());
    EXPECT_TRUE(view->header()->isSortIndicatorShown());
}

TEST_F(FileList, AddedRowShowsSizeTypeDateAndIcon) {
    const QDateTime accessed(QDate(2021, 3, 4), QTime(9, 30));
    view->AddFileRow(makeFile(dir, "photo.jpg", 3, accessed));
    view->AddFileRow(makeFile(dir, "README", 0, accessed));
    view->AddFileRow(makeFile(dir, "scan.Zqx7", 1200, accessed));
    ASSERT_EQ(view->rowCount(), 3);
    // The first column holds the full path, not the bare name. A name without an extension has an
    // empty type, and an extension no type is known for is shown as it was written.
    const QStringList expected[] = {
        {dir + "/photo.jpg", "3", "JPEG image", "3/4/21"},
        {dir + "/README", "0", "", "3/4/21"},
        {dir + "/scan.Zqx7", "1200", ".Zqx7", "3/4/21"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cell(r, c), expected[r][c]) << "row " << r << " column " << c;
        EXPECT_FALSE(view->model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    }
}

// A theme that, like many, draws pictures only by their generic icon.
TEST_F(FileList, PictureRowsFallBackToTheThemesGenericImageIcon) {
    const QString theme = dir + "/icons/generic-only";
    QDir().mkpath(theme + "/16x16/mimetypes");
    // Qt reads a folder as an icon theme through its index.theme, which must list the picture
    // folders. This one offers a single 16 pixel folder with a single picture in it.
    writeFile(theme + "/index.theme", "[Icon Theme]\nName=generic-only\n"
                                      "Directories=16x16/mimetypes\n\n"
                                      "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
    QImage generic(16, 16, QImage::Format_ARGB32);
    generic.fill(Qt::magenta);
    ASSERT_TRUE(generic.save(theme + "/16x16/mimetypes/image-x-generic.png"));

    // The icon theme belongs to the whole process, so its three settings are kept here and put
    // back at the end. The checks in between use EXPECT, which goes on after a failure and so
    // still reaches the restoring lines.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir + "/icons"});
    // With no fallback folders left, an icon installed on the machine cannot stand in for the one
    // made above.
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName("generic-only");

    TFileListView list;
    list.AddFileRow(makeFile(dir, "a.jpg", 1));
    list.AddFileRow(makeFile(dir, "b.png", 1));
    for (int r = 0; r < 2; ++r) {
        const QIcon icon =
            list.model()->index(r, colFilename).data(Qt::DecorationRole).value<QIcon>();
        // Neither image-jpeg nor image-png exists in this theme, so a magenta middle pixel shows
        // that the lookup went on to image-x-generic.
        EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::magenta))
            << list.paths()[r].toStdString();
    }

    QIcon::setThemeName(themeName);
    QIcon::setFallbackSearchPaths(fallbackPaths);
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST_F(FileList, UnopenableFileRaisesTheErrorAndKeepsItsPathOnly) {
    QDir().mkpath(dir + "/folder");
    view->AddFileRow(makeFile(dir, "b.jpg", 5));
    const QString cases[] = {dir + "/missing.jpg", dir + "/folder", QString()};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // The inner try checks the message and throws again, so that EXPECT_THROW still sees the
        // exception and can check its type.
        EXPECT_THROW(
            {
                try {
                    view->AddFileRow(path);
                } catch (const TFileOpenError& e) {
                    EXPECT_EQ(std::string(e.what()), ("Cannot open file " + path).toStdString());
                    throw;
                }
            },
            TFileOpenError);
    }
    // Rows holding a path alone take part in the order like any other.
    EXPECT_EQ(view->paths(),
              QStringList({QString(), dir + "/b.jpg", dir + "/folder", dir + "/missing.jpg"}));
    // Row 1 is b.jpg, which opened and has its texts. The other three rows hold a path alone.
    for (int r : {0, 2, 3})
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ(cell(r, c), QString()) << r << "," << c;
}

TEST_F(FileList, EachNewRowIsSortedIntoPlace) {
    // The files are added as b, a, c, which is neither the ascending nor the descending order, so
    // a list that merely appended or prepended would fail.
    const QString b = makeFile(dir, "b.jpg", 1), a = makeFile(dir, "a.jpg", 1),
                  c = makeFile(dir, "c.jpg", 1);
    view->AddFileRow(b);
    view->AddFileRow(a);
    view->AddFileRow(c);
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));

    view->Clear();
    EXPECT_EQ(view->rowCount(), 0);
    // The direction is turned while the list is empty, so the descending order below must come
    // from how the rows are inserted.
    view->sortBy(0, false);
    for (const QString& p : {b, a, c})
        view->AddFileRow(p);
    EXPECT_EQ(names(), QStringList({"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_FALSE(view->sortAscending()) << "Clear keeps the sort order";
}

TEST_F(FileList, SameFileTwiceGivesTwoRows) {
    const QString a = makeFile(dir, "a.jpg", 1);
    view->AddFileRow(a);
    view->AddFileRow(a);
    // A path is no key: adding it again makes another row instead of updating the first.
    EXPECT_EQ(view->paths(), QStringList({a, a}));
}

TEST_F(FileList, HeaderClicksSortEachColumnBothWaysWithTheArrow) {
    // Sizes and dates sort by their text: "100" before "20", "1/5/20"
    // before "12/31/19".
    view->AddFileRow(makeFile(dir, "a.png", 20, QDateTime(QDate(2020, 1, 5), QTime(12, 0))));
    view->AddFileRow(makeFile(dir, "b.jpg", 100, QDateTime(QDate(2019, 12, 31), QTime(12, 0))));
    view->AddFileRow(makeFile(dir, "c", 3, QDateTime(QDate(2021, 2, 1), QTime(12, 0))));
    view->show();

    // A click on a new column sorts it ascending and a second click turns it round. The last step
    // returns to Size, which was left descending, and expects ascending again. In the Type steps
    // "c" has no extension, so its empty text comes before "JPEG image" and "PNG image".
    const struct {
        int click;
        bool ascending;
        QStringList order;
    } steps[] = {
        {1, true, {"b.jpg", "a.png", "c"}}, {1, false, {"c", "a.png", "b.jpg"}},
        {2, true, {"c", "b.jpg", "a.png"}}, {2, false, {"a.png", "b.jpg", "c"}},
        {3, true, {"a.png", "b.jpg", "c"}}, {3, false, {"c", "b.jpg", "a.png"}},
        {0, true, {"a.png", "b.jpg", "c"}}, {0, false, {"c", "b.jpg", "a.png"}},
        {1, true, {"b.jpg", "a.png", "c"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "click " << s.click << " ascending " << s.ascending);
        clickHeader(s.click);
        EXPECT_EQ(view->sortColumn(), s.click);
        EXPECT_EQ(view->sortAscending(), s.ascending);
        EXPECT_EQ(view->header()->sortIndicatorSection(), s.click);
        EXPECT_EQ(view->header()->sortIndicatorOrder(),
                  s.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        EXPECT_EQ(names(), s.order);
    }
}

TEST_F(FileList, NewRowsFollowTheChosenColumn) {
    view->sortBy(1, true);
    view->AddFileRow(makeFile(dir, "small.jpg", 20));
    view->AddFileRow(makeFile(dir, "large.jpg", 100));
    view->AddFileRow(makeFile(dir, "mid.jpg", 3));
    // Sizes compare as text here too: "100" comes before "20", and "20" before "3".
    EXPECT_EQ(names(), QStringList({"large.jpg", "small.jpg", "mid.jpg"}));
}

TEST_F(FileList, EditedPathReSortsAndKeepsTheOtherTexts) {
    for (const char* n : {"a.png", "b.jpg", "c.gif"})
        view->AddFileRow(makeFile(dir, n, 7));
    view->show();
    // F2 on any cell of the row edits its path.
    view->setCurrentIndex(view->model()->index(0, 2));
    QTest::keyClick(view.get(), Qt::Key_F2);
    // The line edit is a child of the view while a cell is being edited, so finding one proves
    // that F2 opened the editor.
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), dir + "/a.png");
    editor->selectAll();
    QTest::keyClicks(editor, dir + "/z.png");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on the next turn

    EXPECT_EQ(names(), QStringList({"b.jpg", "c.gif", "z.png"}));
    // The row moved from 0 to 2. No z.png exists on disk, so the size 7 can only be the text read
    // earlier from a.png.
    EXPECT_EQ(cell(2, 1), "7");
    EXPECT_EQ(cell(2, 2), "PNG image");
    EXPECT_EQ(view->firstSelectedPath(), dir + "/z.png") << "the selection follows the row";
}

TEST_F(FileList, RemoveSelectedRowsDeletesOnlyThose) {
    for (const char* n : {"0.jpg", "1.jpg", "2.jpg", "3.jpg"})
        view->AddFileRow(makeFile(dir, n, 1));
    view->RemoveSelectedRows();
    EXPECT_EQ(view->rowCount(), 4) << "nothing selected, nothing deleted";
    // Two neighbouring rows are chosen on purpose. Once row 1 is gone, 2.jpg sits at index 1, and
    // deleting by the old number 2 would take 3.jpg instead.
    select({1, 2});
    view->RemoveSelectedRows();
    EXPECT_EQ(names(), QStringList({"0.jpg", "3.jpg"}));
    EXPECT_TRUE(QFile::exists(dir + "/1.jpg")) << "files on disk stay";
}

TEST_F(FileList, RemoveMissingRowsDropsGoneFilesFoldersAndEmptyPaths) {
    const QString keep1 = makeFile(dir, "a.jpg", 1), gone = makeFile(dir, "b.jpg", 1),
                  keep2 = makeFile(dir, "c.jpg", 1);
    for (const QString& p : {keep1, gone, keep2})
        view->AddFileRow(p);
    view->RemoveMissingRows();
    EXPECT_EQ(view->rowCount(), 3) << "all files were there";

    // The folder is named like a picture, so the extension cannot give it away and the check has
    // to look at the disk.
    QDir().mkpath(dir + "/d.jpg");
    // Adding fails with an error, yet the row stays with its path. The list now has five rows, and
    // three of them have to go: the deleted file, the folder and the empty path.
    for (const QString& p : {dir + "/d.jpg", QString()})
        EXPECT_THROW(view->AddFileRow(p), TFileOpenError);
    ASSERT_TRUE(QFile::remove(gone));
    view->RemoveMissingRows();
    EXPECT_EQ(view->paths(), QStringList({keep1, keep2}));
    // The kept c.jpg has moved up to row 1 and still carries its size.
    EXPECT_EQ(cell(1, 1), "1");
}

TEST_F(FileList, FirstSelectedPathIsInDisplayOrder) {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        view->AddFileRow(makeFile(dir, n, 1));
    // No selection gives nullopt rather than an empty text, because a row may itself hold an empty
    // path.
    EXPECT_EQ(view->firstSelectedPath(), std::nullopt);
    // Row 2 is selected before row 1, so the answer b.jpg can come only from the position in the
    // list, not from the order of selecting.
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view->firstSelectedPath(), dir + "/b.jpg");
}

TEST_F(FileList, DoubleClickAndReturnAskForTheRowToBeShown) {
    view->AddFileRow(makeFile(dir, "a.jpg", 1));
    view->show();
    QSignalSpy spy(view.get(), &TFileListView::rowDoubleClicked);
    const QRect rowRect = view->visualRect(view->model()->index(0, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowRect.center());
    EXPECT_EQ(spy.count(), 1);
    // The double-click has also selected the row, which is how a listener can find out which file
    // to show.
    EXPECT_EQ(view->firstSelectedPath(), dir + "/a.jpg");
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(view->findChild<QLineEdit*>(), nullptr) << "a double-click does not edit";
}

TEST_F(FileList, WidthsAndSortSurviveARestart) {
    view->header()->resizeSection(0, 300);
    view->header()->resizeSection(3, 90);
    view->sortBy(3, false);
    restartView();
    // Taken after restartView, since that call destroys the view the fixture held before.
    TFileListView& restarted = *view;
    EXPECT_EQ(restarted.header()->sectionSize(0), 300);
    EXPECT_EQ(restarted.header()->sectionSize(1), 75);
    EXPECT_EQ(restarted.header()->sectionSize(3), 90);
    EXPECT_EQ(restarted.sortColumn(), 3);
    EXPECT_FALSE(restarted.sortAscending());
    EXPECT_EQ(restarted.header()->sortIndicatorSection(), 3);
    EXPECT_EQ(restarted.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // The texts are "5/1/19" and "5/1/20", so descending order puts new.jpg first. This shows that
    // the restored order governs new rows and not just the arrow in the header.
    restarted.AddFileRow(makeFile(dir, "old.jpg", 1, QDateTime(QDate(2019, 5, 1), QTime(8, 0))));
    restarted.AddFileRow(makeFile(dir, "new.jpg", 1, QDateTime(QDate(2020, 5, 1), QTime(8, 0))));
    EXPECT_EQ(restarted.paths(), QStringList({dir + "/new.jpg", dir + "/old.jpg"}));
}

TEST_F(FileList, LongPathsKeepTheirEndsAndShowWholeAsATip) {
    const QString deep = dir + "/" + QString(60, 'x') + "/holidays";
    QDir().mkpath(deep);
    const QString path = makeFile(deep, "p02_Mountain_Lake.jpg", 1);
    view->AddFileRow(path);
    // The end of the name tells files apart; the middle of the folders goes.
    EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(view->model()->index(0, colFilename).data(Qt::ToolTipRole).toString(), path);
}

// The sections always reach the list's right edge, whatever widths were
// stored, and the stored ones of the first three columns are kept.
TEST_F(FileList, ColumnsFillTheListWidth) {
    struct Case {
        const char* name;
        QList<int> stored; // empty: nothing stored yet
        QList<int> kept;   // widths expected back for Filename, Size, Type
    };
    const Case cases[] = {
        {"designed", {}, {}},
        {"narrow", {100, 50, 60, 70}, {100, 50, 60}},
        {"wider than the list", {300, 75, 200, 90}, {300, 75, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFileListView list;
        // Each case has its own file, named after it, so the widths of one case cannot leak into
        // the next.
        QSettings settings(dir + "/" + c.name + ".ini", QSettings::IniFormat);
        for (int i = 0; i < c.stored.size(); ++i)
            settings.setValue(QStringLiteral("lvFiles/ColumnWidth%1").arg(i), c.stored[i]);
        // The widths are read before the list is sized and shown, so filling the width has to work
        // on stored values when the layout comes later.
        list.restoreSettings(settings);
        list.resize(560, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        QHeaderView* h = list.header();
        for (int i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(h->sectionSize(i), c.kept[i]) << "column " << i;
        const int date = c.stored.isEmpty() ? 75 : c.stored[colDate];
        EXPECT_GE(h->sectionSize(colDate), date) << "Date keeps at least its own width";
        // In the narrow case Date starts at 100 + 50 + 60 = 210 and would end at 280, so it is
        // stretched to the edge of the viewport. In the wide case it starts at 575, already past
        // the list, and keeps its 90, which makes the length 665.
        EXPECT_EQ(h->length(),
                  std::max(list.viewport()->width(), h->sectionPosition(colDate) + date));
    }
}

TEST_F(FileList, WidthsOfAFilledListSurviveARestart) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->header()->resizeSection(colFilename, 200);
    view->header()->resizeSection(colType, 60);
    // Filename, Size and Type take 200 + 75 + 60 = 335 pixels, so Date is stretched at the moment
    // the layout is stored. That stretched width must not upset the columns after the restart.
    ASSERT_EQ(view->header()->length(), view->viewport()->width());
    restartView();
    TFileListView& restarted = *view;
    // restartView leaves the new view at its default size, so the fixture's size has to be set
    // again.
    restarted.resize(560, 300);
    restarted.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&restarted));
    QHeaderView* h = restarted.header();
    EXPECT_EQ(h->sectionSize(colFilename), 200);
    EXPECT_EQ(h->sectionSize(colSize), 75);
    EXPECT_EQ(h->sectionSize(colType), 60);
    EXPECT_EQ(h->length(), restarted.viewport()->width()) << "no stub right of Date";
}

TEST_F(FileList, UnreadableStoredValuesFallBackToTheDesign) {
    QSettings settings;
    // A text that is no number and a negative width both give way to the designed widths, 250 and
    // 75.
    settings.setValue("lvFiles/ColumnWidth0", "wide");
    settings.setValue("lvFiles/ColumnWidth1", "-5");
    // A column number that is too high is drawn back to the last column, 3, and does not fall back
    // to Filename.
    settings.setValue("lvFiles/SortColumn", "7");
    view->restoreSettings(settings);
    EXPECT_EQ(view->header()->sectionSize(0), 250);
    EXPECT_EQ(view->header()->sectionSize(1), 75);
    EXPECT_EQ(view->sortColumn(), 3) << "kept within the four columns";
    EXPECT_TRUE(view->sortAscending());

    // A file that does not exist reads as settings without keys, so the designed order comes back.
    QSettings empty(dir + "/none.ini", QSettings::IniFormat);
    TFileListView fresh;
    fresh.restoreSettings(empty);
    EXPECT_EQ(fresh.sortColumn(), 0);
    EXPECT_TRUE(fresh.sortAscending());
}

TEST(FileDrops, LocalFilesInDeliveryOrder) {
    QMimeData data;
    // The web address is left out, the others keep their order, and the folder counts as a local
    // file. The space in "a b.jpg" comes back as a plain space, not in its encoded form.
    data.setUrls({QUrl::fromLocalFile("/pics/b.jpg"), QUrl("https://example.org/x.jpg"),
                  QUrl::fromLocalFile("/pics/a b.jpg"), QUrl::fromLocalFile("/pics")});
    EXPECT_EQ(localFilesFromMimeData(&data),
              QStringList({"/pics/b.jpg", "/pics/a b.jpg", "/pics"}));
    EXPECT_TRUE(hasLocalFiles(&data));

    QMimeData text;
    // Text that looks like a path is not a file drop, as it carries no URL.
    text.setText("/pics/b.jpg");
    EXPECT_TRUE(localFilesFromMimeData(&text).isEmpty());
    EXPECT_FALSE(hasLocalFiles(&text));
    EXPECT_TRUE(localFilesFromMimeData(nullptr).isEmpty());
}

} // namespace
