#include <QtTest>
class TestDashboardPages : public QObject { Q_OBJECT };
QTEST_MAIN(TestDashboardPages)
#include "tst_dashboard_pages.moc"
