/*
 * Checks the file chooser's decisions without any window: how filters, names and drives turn into
 * text, which dialog a platform gets, and what touching an entry does. The rules are free
 * functions that return values, so most tests are tables of input and expected output. FolderModel
 * and LinkTreeModel are run against temporary folders, whose visible rows are read back as plain
 * string lists by names() and rows().
 */
#include "uix/file/file_chooser_rules.h"
#include "uix/file/folder_model.h"
#include "uix/file/link_tree_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimla::uix;
using namespace brimla::uix::file_chooser;

namespace {

// Creates a file of the given size, emptying one that is already there. Missing parent folders are
// not created, so mkpath has to come first.
void touch(const QString& path, int bytes = 0)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
}

QVariantList image_filter()
{
    return {QStringList{"image", "*.png", "*.jpg", "*.jpeg"}};
}

// Keeps the model's order, so a comparison checks sorting as well as filtering.
QStringList names(const FolderModel& m)
{
    QStringList out;
    for (int i = 0; i < m.count(); ++i)
        out << m.name_at(i);
    return out;
}

// Lists the rows that are visible now; children of a closed place do not appear.
QStringList rows(const LinkTreeModel& m)
{
    QStringList out;
    for (int i = 0; i < m.count(); ++i)
        out << m.text_at(i);
    return out;
}

}  // namespace

class TestFileChooserRules : public QObject
{
    Q_OBJECT

private slots:
    void filters_data()
    {
        QTest::addColumn<QVariantList>("filters");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("name_filters");
        // In a nested list the first string is a label. It is left out of the in-app patterns but
        // leads the name filter of the platform dialog.
        QTest::newRow("image tuple") << image_filter() << true << QStringList{"*.png", "*.jpg", "*.jpeg"}
                                     << QStringList{"image (*.png *.jpg *.jpeg)"};
        QTest::newRow("fonts") << QVariantList{"*.ttf"} << false << QStringList{"*.ttf"} << QStringList{"*.ttf"};
        QTest::newRow("none") << QVariantList{} << false << QStringList{} << QStringList{};
        // One *.png pattern is enough to count as an image filter, even next to *.bmp. Plain
        // patterns pass through unchanged in both forms.
        QTest::newRow("plain png") << QVariantList{"*.png", "*.bmp"} << true << QStringList{"*.png", "*.bmp"}
                                   << QStringList{"*.png", "*.bmp"};
    }
    void filters()
    {
        QFETCH(QVariantList, filters);
        QFETCH(bool, image);
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, name_filters);
        QCOMPARE(is_image_filter(filters), image);
        QCOMPARE(inapp_patterns(filters), patterns);
        QCOMPARE(dialog_name_filters(filters), name_filters);
    }

    void texts()
    {
        QCOMPARE(filename_hint({"*.png", "*.jpg", "*.jpeg"}), QStringLiteral("Filename: *.png,*.jpg,*.jpeg"));
        QCOMPARE(shorten_filenames({}), QString());
        QCOMPARE(shorten_filenames({"a"}), QStringLiteral("a"));
        QCOMPARE(shorten_filenames({"a", "b"}), QStringLiteral("a, b"));
        // From three names on, only the first and the last are shown, with "_..._" for those
        // between.
        QCOMPARE(shorten_filenames({"a", "b", "c"}), QStringLiteral("a, _..._, c"));
        // An empty result means there is nothing to submit. An empty name gives it, and so does
        // "sub/" below, which ends in a slash and names no file.
        QCOMPARE(join_selection("/data/img", ""), QString());
        QCOMPARE(join_selection("/data/img", "lap.png"), QStringLiteral("/data/img/lap.png"));
        QCOMPARE(join_selection("/data/img/", "lap.png"), QStringLiteral("/data/img/lap.png"));
        // A typed absolute path replaces the shown folder instead of being joined to it.
        QCOMPARE(join_selection("/data/img", "/other/x.png"), QStringLiteral("/other/x.png"));
        QCOMPARE(join_selection("/data/img", "sub/"), QString());
        QCOMPARE(last_component("/home/u/dial.png"), QStringLiteral("dial.png"));
        // Backslashes count as separators on every platform the test runs on.
        QCOMPARE(last_component("C:\\pics\\dial.png"), QStringLiteral("dial.png"));
    }

    void routes_data()
    {
        // The enums travel as int, a type that test columns and QFETCH take without any
        // registration; routes() casts them back.
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("image");
        QTest::addColumn<int>("route");
        // Of these rows only a non-image request on iOS goes to the in-app chooser; an image
        // request there still gets the platform dialog.
        QTest::newRow("iOS font") << int(Platform::Ios) << false << int(Route::InApp);
        QTest::newRow("iOS image") << int(Platform::Ios) << true << int(Route::PlatformDialog);
        QTest::newRow("Android font") << int(Platform::Android) << false << int(Route::PlatformDialog);
        QTest::newRow("Linux") << int(Platform::Linux) << false << int(Route::PlatformDialog);
        QTest::newRow("Windows") << int(Platform::Windows) << true << int(Route::PlatformDialog);
    }
    void routes()
    {
        QFETCH(int, platform);
        QFETCH(bool, image);
        QFETCH(int, route);
        QCOMPARE(int(choose_route(Platform(platform), image)), route);
    }

    void drives()
    {
        // With true the label is followed by the drive in brackets, and an empty label leaves just
        // "(D:)". With false the label stands alone.
        QCOMPARE(drive_label({"C:", "System"}, true), QStringLiteral("System (C:)"));
        QCOMPARE(drive_label({"D:", ""}, true), QStringLiteral("(D:)"));
        QCOMPARE(drive_label({"/media/usb", "usb"}, false), QStringLiteral("usb"));
        // Each bit of the mask is a drive letter, starting with A at the lowest. 0b1101 has bits
        // 0, 2 and 3 set, which gives A:, C: and D: and leaves out B:.
        const QList<Place> win = windows_drives(0b1101, [](const QString& d) {
            return d == "A:" ? QString(80, 'x') : (d == "C:" ? QStringLiteral("System") : QString());
        });
        QCOMPARE(win.size(), 3);
        QCOMPARE(win.at(0).first, QStringLiteral("A:"));
        // The 80 characters returned for A: are cut to 64.
        QCOMPARE(win.at(0).second.size(), 64);
        QCOMPARE(win.at(1), (Place{"C:", "System"}));
        QCOMPARE(win.at(2).first, QStringLiteral("D:"));

        // The root folder is a parameter, so a temporary tree can stand in for the system's mnt
        // and media.
        QTemporaryDir root;
        QDir(root.path()).mkpath("mnt/data");
        QDir(root.path()).mkpath("media/usb");
        // A plain file among the mount points must not become a drive.
        touch(root.filePath("media/readme"));
        const QList<Place> linux = linux_drives(root.path(), "/home/u");
        // The order is fixed: "/", the home folder, then the folders under mnt and those under
        // media. The first entry stays "/" even with another root.
        QCOMPARE(linux, (QList<Place>{{"/", "/"},
                                      {"/home/u", "~/"},
                                      {root.filePath("mnt/data"), "data"},
                                      {root.filePath("media/usb"), "usb"}}));
        // The tree has only mnt and media, neither of which is listed for the Mac, so the home
        // folder is all that remains.
        QCOMPARE(mac_drives(root.path(), "/Users/u"), (QList<Place>{{"/Users/u", "~/"}}));
    }

    void entry_answers_data()
    {
        QTest::addColumn<bool>("is_dir");
        QTest::addColumn<bool>("multiselect");
        QTest::addColumn<bool>("dirselect");
        QTest::addColumn<bool>("double_tap");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("submit");
        const QStringList none;
        const QStringList other{"/d/other.png"};
        QTest::newRow("a file is selected") << false << false << false << false << QStringList{"/d/e"} << "" << false;
        QTest::newRow("a file double-tapped is submitted")
            << false << false << false << true << QStringList{"/d/e"} << "" << true;
        // The expected folder may come from either step, touch or release; the test takes the
        // first that is not empty.
        QTest::newRow("a folder opens on release") << true << false << false << false << none << "/d/e" << false;
        QTest::newRow("a selectable folder is selected")
            << true << false << true << false << QStringList{"/d/e"} << "" << false;
        QTest::newRow("a selectable folder double-tapped opens")
            << true << false << true << true << none << "/d/e" << false;
        QTest::newRow("multiselect adds") << false << true << false << false << QStringList{"/d/other.png", "/d/e"}
                                          << "" << false;
        // Opening a folder leaves the files already selected as they were.
        QTest::newRow("multiselect opens folders") << true << true << false << false << other << "/d/e" << false;
    }
    void entry_answers()
    {
        QFETCH(bool, is_dir);
        QFETCH(bool, multiselect);
        QFETCH(bool, dirselect);
        QFETCH(bool, double_tap);
        QFETCH(QStringList, selection);
        QFETCH(QString, open);
        QFETCH(bool, submit);
        // Multiselect rows start with one file selected, which shows whether a touch adds to the
        // selection or replaces it.
        const QStringList start = multiselect ? QStringList{"/d/other.png"} : QStringList{};
        const EntryAnswer touched = entry_touched("/d/e", is_dir, start, multiselect, dirselect, double_tap);
        // The release works on the selection that the touch returned, as in a real tap, so the two
        // calls have to come in this order.
        const EntryAnswer released = entry_released("/d/e", is_dir, touched.selection, multiselect, dirselect, double_tap);
        QCOMPARE(touched.selection, selection);
        QCOMPARE(touched.open.isEmpty() ? released.open : touched.open, open);
        QCOMPARE(released.submit, submit);
        // A second touch on a selected entry takes it out again.
        if (multiselect && !is_dir)
            QCOMPARE(entry_touched("/d/e", false, selection, true, false, false).selection, start);
    }

    void folder_listing()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("Sub");
        // A folder whose name matches the pattern, needed below to tell filtering by type from
        // filtering by name.
        QDir(dir.path()).mkpath("shots.png");
        QDir(dir.path()).mkpath(".hidden");
        touch(dir.filePath("b.PNG"), 2048);
        touch(dir.filePath("a.png"), 10);
        touch(dir.filePath("notes.txt"));
        touch(dir.filePath(".secret.png"));
        FolderModel m;
        m.set_path(dir.path());
        m.set_filters({"*.png"});
        // The way up comes first, then folders, then files, each sorted without regard to case:
        // "shots.png" precedes "Sub" although a capital S has the lower code. The pattern ignores
        // case too, so b.PNG is listed, while names with a leading dot are left out.
        QCOMPARE(names(m), (QStringList{"../", "shots.png", "Sub", "a.png", "b.PNG"}));
        QCOMPARE(m.data(m.index(3), FolderModel::SizeRole).toString(), QStringLiteral("10 B"));
        // Row 4 is b.PNG with 2048 bytes, and 2048 / 1024 gives 2 KB. The 10 bytes of a.png stay
        // in B.
        QCOMPARE(m.data(m.index(4), FolderModel::SizeRole).toString(), QStringLiteral("2 KB"));
        QCOMPARE(m.data(m.index(0), FolderModel::IsParentRole).toBool(), true);
        m.set_filter_dirs(true);
        // With this on, folders must match the patterns as well, so Sub goes and shots.png stays.
        QCOMPARE(names(m), (QStringList{"../", "shots.png", "a.png", "b.PNG"}));
        m.set_show_hidden(true);
        QVERIFY(names(m).contains(".secret.png"));
        // Browsing stops at rootpath: no way up from there.
        m.set_rootpath(dir.path());
        QVERIFY(!names(m).contains("../"));
        // Sub lies below rootpath, so the way up is back, and it is the only row because the
        // folder is empty.
        m.set_path(dir.filePath("Sub"));
        QCOMPARE(names(m), QStringList{"../"});
    }

    void place_tree()
    {
        QTemporaryDir home;
        QDir(home.path()).mkpath("Desktop");
        QDir(home.path()).mkpath("Pictures/Tracks");
        QDir(home.path()).mkpath("Pictures/Cars");
        QDir(home.path()).mkpath("presets");
        LinkTreeModel m;
        m.set_home_dir(home.path());
        m.set_mobile(false);
        QList<Place> drives{{"/", "/"}, {home.path(), "~/"}};
        // The source captures drives by reference, so the new list assigned further down is what
        // reload_drives() reads.
        m.set_drive_source([&] { return drives; });
        // "gone" was never created in the home folder, and a favorite whose folder is missing gets
        // no row.
        m.fill_tree(QVariantList{QStringList{home.filePath("presets"), "Presets"},
                                 QStringList{home.filePath("gone"), "Gone"}});
        QCOMPARE(rows(m), (QStringList{"Locations", "Favorites", "Desktop", "Presets", "Libraries", "Pictures",
                                       "Computer", "/", "~/"}));
        // Row 1 is the heading "Favorites", which groups places and cannot be selected itself.
        QCOMPARE(m.data(m.index(1), LinkTreeModel::SelectableRole).toBool(), false);
        // Opening a place lists its sub-folders once.
        m.toggle(m.row_of("Pictures"));
        // The sub-folders come sorted by name, Cars before Tracks, although Tracks was created
        // first.
        QCOMPARE(rows(m).mid(5, 3), (QStringList{"Pictures", "Cars", "Tracks"}));
        m.toggle(m.row_of("Pictures"));
        QVERIFY(!rows(m).contains("Cars"));
        // Reloading drives drops the gone, keeps the rest and adds the new.
        drives = {{"/", "/"}, {"/media/usb", "usb"}};
        m.reload_drives();
        QCOMPARE(rows(m).mid(rows(m).indexOf("Computer")), (QStringList{"Computer", "/", "usb"}));
        // A place's path ends in a slash even though the source gave it without one.
        QCOMPARE(m.path_at(m.row_of("usb")), QStringLiteral("/media/usb/"));
        // Clearing the favorites removes Presets only; Desktop comes from the home folder and
        // stays.
        m.set_favorites(QVariantList{});
        QCOMPARE(rows(m).mid(1, 2), (QStringList{"Favorites", "Desktop"}));
    }
};

QTEST_GUILESS_MAIN(TestFileChooserRules)
#include "tst_file_chooser_rules.moc"
