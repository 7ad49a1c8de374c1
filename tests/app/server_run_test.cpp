// SPDX-License-Identifier: MIT
#include "tests/app/screen.h"
#include "tests/doubles/private_cluster.h"
#include "tests/doubles/server_shop.h"
#include "tests/program/test_program.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace harrowby::app::test;
using harrowby::test::PrivateCluster;

/// The real program, on a real X server, with its store on a private server: from the start to sales while that dies,
/// hangs and comes back.
class ServerRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void serverIsReachedUnderASign();
    void addressesThatLeadNowhereAreRefused_data();
    void addressesThatLeadNowhereAreRefused();
    void packageThatIsMissingIsNamed();
    void schemaOfAnotherTimeIsRefused_data();
    void schemaOfAnotherTimeIsRefused();
    void firstUserIsAsked();
    void sells();
    void sellsOnAfterAKill();
    void cartStaysWhileTheServerIsGone();
    void waitIsShownAndTakesNoInput();
    void waitCanBeGivenUp();
    void whatIsNotKnownIsToldByTheNextStart();
    void unprotectedShopHasItsSign();
    void anotherStoreIsNotSoldFrom();
    void ends();

private:
    [[nodiscard]] QString store(const QString &user = u"till"_s) const
    {
        return u"postgresql://%1@127.0.0.1:%2/shop"_s.arg(user, QString::number(m_cluster->port()));
    }
    /// Starts the till, with the rights of one.
    void startTill();
    /// Starts a program that says this, in a box, and what to do, and ends.
    void expectRefusal(const QString &database, const QString &what, const QString &whatToDo,
                       const QString &program = {});
    [[nodiscard]] QString value(const QString &select) const { return m_cluster->sql(select).value(0); }
    void protect(const QString &how);
    void logIn();
    void fillCart();
    [[nodiscard]] QString stock() const { return value(u"select StockAvailable from harrowby.stocklist"_s); }
    /// Of runs that live.
    [[nodiscard]] QString locks() const
    {
        return value(u"select count(*) from pg_locks where locktype = 'advisory'"_s);
    }
    /// "Purchase Cart" and the boxes of a sale that is done.
    void commit();
    void answerSummary();

    QTemporaryDir m_home;
    Screen m_screen;
    std::unique_ptr<PrivateCluster> m_cluster;
    std::unique_ptr<RunningProgram> m_program;
};

void ServerRunTest::initTestCase()
{
    if (const QString missing = PrivateCluster::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    for (const QString &tool : {u"Xvfb"_s, u"openbox"_s, u"xdotool"_s})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), qPrintable(tool + u" is needed"_s));
    QVERIFY(m_screen.start(u"1280x1024"_s));
    m_cluster = std::make_unique<PrivateCluster>();
    m_cluster->start();
    harrowby::test::setUpShop(*m_cluster, u"shop"_s);
    m_cluster->sql(u"create role locked login in role harrowby_till password 'right'; "
                   "create role encrypted login in role harrowby_till"_s);
    m_cluster->setAccess({u"host all locked 127.0.0.1/32 scram-sha-256"_s,
                          u"hostssl all encrypted 127.0.0.1/32 trust"_s, u"host all encrypted 127.0.0.1/32 reject"_s,
                          u"local all all trust"_s, u"host all all 127.0.0.1/32 trust"_s});
    protect(u"single"_s);
}

/// Where a test has failed the server may hang or be dead, and every further one would wait for it.
void ServerRunTest::cleanup()
{
    if (m_cluster && m_cluster->isRunning())
        m_cluster->cont();
    else if (m_cluster)
        m_cluster->start();
}

/// What the server says of itself.
void ServerRunTest::protect(const QString &how)
{
    m_cluster->sql(
        u"create or replace function harrowby.protection() returns text language sql as $$ select '%1' $$"_s.arg(how));
}

void ServerRunTest::expectRefusal(const QString &database, const QString &what, const QString &whatToDo,
                                  const QString &file)
{
    RunningProgram program(m_screen, m_home.path(), file);
    QVERIFY(program.start({u"--database"_s, database}));
    QTRY_VERIFY_WITH_TIMEOUT(program.box().contains(what), 30000);
    const QString box = program.box();
    QVERIFY2(box.startsWith(u"The store \""_s) && box.section(u'\t', 1).contains(whatToDo), qPrintable(box));
    QVERIFY2(!box.contains(u"wrong"_s), qPrintable(box)); // no password, not even that one
    QVERIFY(program.press(u"OK"_s));
    QCOMPARE(program.waitForEnd(), 4);
    QVERIFY(program.errors().contains(what));
}

void ServerRunTest::serverIsReachedUnderASign()
{
    m_cluster->stop();
    RunningProgram program(m_screen, m_home.path());
    QVERIFY(program.start({u"--database"_s, store()}));
    QTRY_VERIFY_WITH_TIMEOUT(program.text(u"openingText"_s).contains(u"is being reached"_s), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(program.box().contains(u"The server cannot be reached"_s), 30000);
    m_cluster->cont();
    QVERIFY(program.press(u"OK"_s));
    QCOMPARE(program.waitForEnd(), 4);
}

void ServerRunTest::addressesThatLeadNowhereAreRefused_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("whatToDo");
    const QString port = QString::number(m_cluster->port());
    QTest::newRow("nobody there") << u"postgresql://postgres@127.0.0.1:1/shop"_s << u"cannot be reached"_s
                                  << u"switched on"_s;
    QTest::newRow("no such database") << u"postgresql://postgres@127.0.0.1:%1/nothing"_s.arg(port)
                                      << u"no database of that name"_s << u"Check the name of the database"_s;
    QTest::newRow("no such user") << store(u"nobody"_s) << u"does not let this machine in"_s
                                  << u"harrowby-server add-till NAME"_s;
    QTest::newRow("wrong password") << u"postgresql://locked:wrong@127.0.0.1:%1/shop"_s.arg(port)
                                    << u"does not let this machine in"_s << u"--new-password"_s;
    QTest::newRow("no password") << store(u"locked"_s) << u"does not let this machine in"_s << u"--new-password"_s;
    QTest::newRow("not encrypted") << store(u"encrypted"_s) << u"lets nobody in whose connection is not encrypted"_s
                                   << u"sslmode=verify-full"_s;
    QTest::newRow("no certificate") << store() + u"?sslmode=require"_s << u"not certain that this is the shop's own"_s
                                    << u"certificate of the shop"_s;
    QTest::newRow("no store") << u"postgresql://postgres@127.0.0.1:%1/postgres"_s.arg(port)
                              << u"no store in that database"_s << u"harrowby-server create"_s;
    QTest::newRow("no such service") << u"service=nothing"_s << u"leads nowhere"_s << u".pg_service.conf"_s;
}

void ServerRunTest::addressesThatLeadNowhereAreRefused()
{
    QFETCH(const QString, database);
    QFETCH(const QString, what);
    QFETCH(const QString, whatToDo);
    expectRefusal(database, what, whatToDo);
}

/// The program alone, beside which nothing is installed.
void ServerRunTest::packageThatIsMissingIsNamed()
{
    const QString alone = m_home.filePath(u"harrowby"_s);
    QVERIFY(QFile::copy(QStringLiteral(HARROWBY_PROGRAM), alone));
    expectRefusal(store(), u"needs the package harrowby-server-connection, which is not installed"_s,
                  u"Install the package harrowby-server-connection"_s, alone);
}

void ServerRunTest::schemaOfAnotherTimeIsRefused_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("whatToDo");
    QTest::newRow("older") << -1 << u"is older than this program"_s << u"harrowby-server update"_s;
    QTest::newRow("newer") << 100 << u"This program is older than the store"_s << u"up to date"_s;
}

void ServerRunTest::schemaOfAnotherTimeIsRefused()
{
    QFETCH(const int, version);
    QFETCH(const QString, what);
    QFETCH(const QString, whatToDo);
    const QString before = value(u"select pg_get_functiondef('harrowby.schema_version'::regproc)"_s);
    m_cluster->sql(
        u"create or replace function harrowby.schema_version() returns integer language sql as $$ select %1 $$"_s.arg(
            version));
    expectRefusal(store(), what, whatToDo);
    m_cluster->sql(before);
}

void ServerRunTest::startTill()
{
    m_program = std::make_unique<RunningProgram>(m_screen, m_home.path());
    QVERIFY(m_program->start({u"--database"_s, store(), u"--drawer"_s, u"Front desk"_s}));
}

/// A till may not add one, and says so; an office may.
void ServerRunTest::firstUserIsAsked()
{
    expectRefusal(store(), u"has no user yet, and a till may not add one"_s, u"harrowby-server add-office"_s);
    m_program = std::make_unique<RunningProgram>(m_screen, m_home.path());
    QVERIFY(m_program->start({u"--database"_s, store(u"office"_s), u"--drawer"_s, u"Front desk"_s}));
    QVERIFY2(m_program->press(u"password"_s), qPrintable(m_program->errors()));
    m_screen.type(u"pass1"_s);
    QVERIFY(m_program->press(u"passwordAgain"_s));
    m_screen.type(u"pass1"_s);
    QVERIFY(m_program->press(u"Create Store"_s));
    QVERIFY2(m_program->press(u"Text3"_s), qPrintable(m_program->errors()));
    QCOMPARE(value(u"select count(*) from harrowby.users"_s), u"1"_s);
    m_cluster->sql(u"insert into harrowby.stocklist (StockID, StockName, StockCategory, StockCost, StockReorderLevel, "
                   "StockAvailable, StockUse) values ('TEA-0001', 'TEA', 'DRINKS', '2.50', 5, 20, 'Enabled')"_s);
    startTill();
    logIn();
    QTRY_COMPARE_WITH_TIMEOUT(locks(), u"1"_s, 30000);
}

void ServerRunTest::logIn()
{
    QVERIFY2(m_program->press(u"Text3"_s), qPrintable(m_program->errors()));
    m_screen.type(u"administrator"_s);
    QVERIFY(m_program->press(u"Text4"_s));
    m_screen.type(u"pass1"_s);
    m_screen.key(u"Return"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_program->text(u"StatusBar1_1"_s), u"User: ADMINISTRATOR"_s, 30000);
}

void ServerRunTest::fillCart()
{
    QVERIFY2(m_program->press(u"Command1_0"_s), qPrintable(m_program->errors()));
    QTRY_COMPARE_WITH_TIMEOUT(m_program->text(u"Label5"_s), u"Total: 2.50"_s, 30000);
}

void ServerRunTest::commit()
{
    QVERIFY(m_program->press(u"Command14"_s));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->box().contains(u"1. 1 x TEA-0001  |  TEA = 2.50"_s), 30000);
    QVERIFY(m_program->press(u"Yes"_s));
}

void ServerRunTest::answerSummary()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_program->box().startsWith(u"Items have been purchased!"_s), 90000);
    QVERIFY(m_program->press(u"OK"_s));
}

void ServerRunTest::sells()
{
    fillCart();
    commit();
    answerSummary();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->text(u"Label5"_s), u"Total: 0.00"_s, 30000);
    QCOMPARE(stock(), u"19"_s);
    QCOMPARE(value(u"select PurchasedItems from harrowby.purchasecart"_s), u"1 x TEA-0001  |  TEA = 2.50"_s);
    QTRY_COMPARE_WITH_TIMEOUT(value(u"select State || '/' || Way || '/' || Amount || '/' || Drawer "
                                    "from harrowby.harrowbypayment"_s),
                              u"PAID/Cash/250/Front desk"_s, 30000);
}

/// Killed and started again: nobody has to do anything at the till.
void ServerRunTest::sellsOnAfterAKill()
{
    m_cluster->kill9();
    m_cluster->start();
    fillCart();
    commit();
    answerSummary();
    QCOMPARE(stock(), u"18"_s);
    QCOMPARE(value(u"select count(*) from harrowby.purchasecart"_s), u"2"_s);
    QVERIFY(!m_program->has(u"failureNotice"_s));
    QTRY_COMPARE_WITH_TIMEOUT(locks(), u"1"_s, 30000); // taken again: other tills see that this one lives
}

void ServerRunTest::cartStaysWhileTheServerIsGone()
{
    fillCart();
    m_cluster->kill9();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"hostBannerText"_s).contains(u"cannot be reached"_s), 30000);
    commit();
    answerSummary();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"failureWork"_s).contains(u"its cart is kept"_s), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_program->text(u"Label5"_s), u"Total: 2.50"_s, 30000);
    m_cluster->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->text(u"hostBannerText"_s).contains(u"cannot be reached"_s), 30000);
    commit();
    answerSummary();
    QCOMPARE(stock(), u"17"_s);
    QCOMPARE(value(u"select count(*) from harrowby.purchasecart"_s), u"3"_s);
}

/// A server that hangs: the program says so at once, and what is pressed meanwhile does nothing.
void ServerRunTest::waitIsShownAndTakesNoInput()
{
    const QPoint item = m_program->awaitPlace(u"Command1_0"_s);
    m_cluster->stop();
    m_screen.press(item);
    QTRY_VERIFY_WITH_TIMEOUT(m_screen.isOfTheSign({430, 50, 80, 6}), 20000);
    m_screen.press(item);
    m_screen.press(item);
    m_cluster->cont();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->text(u"Label5"_s), u"Total: 2.50"_s, 30000);
    QTest::qWait(500); // were the other presses taken, they would be by now
    QCOMPARE(m_program->text(u"Label5"_s), u"Total: 2.50"_s);
}

/// The write of a line has been sent and nobody answers: a person need not wait for a minute. What is not known is
/// told, and told again as soon as it is.
void ServerRunTest::waitCanBeGivenUp()
{
    QVERIFY(m_program->press(u"Command14"_s));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->box().contains(u"TEA = 2.50"_s), 30000);
    const QPoint yes = m_program->awaitPlace(u"Yes"_s);
    const QRect ofTheBox(yes - QPoint(20, 10), QSize(40, 20));
    const auto white = [&] { return m_screen.count(qRgb(255, 255, 255), ofTheBox); };
    const int withBox = white();
    QVERIFY(m_program->press(u"No"_s));
    QTRY_VERIFY_WITH_TIMEOUT(white() != withBox, 30000);
    QVERIFY(m_program->press(u"Command14"_s));
    QTRY_COMPARE_WITH_TIMEOUT(white(), withBox, 30000);
    m_cluster->stop();
    m_screen.press(yes);
    QTRY_VERIFY_WITH_TIMEOUT(m_screen.isOfTheSign({430, 50, 80, 6}), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(white() != withBox, 20000); // nothing stays of the box that was answered
    // The sign grows by its button once the server has been silent for 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(m_screen.isOfTheSign({430, 168, 80, 6}), 20000);
    m_screen.key(u"Escape"_s);
    answerSummary();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"failureWork"_s).contains(u"it is not known whether"_s), 30000);
    m_cluster->cont();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"failureWork"_s).contains(u"Known now"_s), 60000);
    // What it could not read meanwhile: the figures, and the page whose buttons sell.
    QTRY_COMPARE_WITH_TIMEOUT(m_program->text(u"Label6_8"_s).trimmed(), stock(), 30000);
}

/// What was told once as not known is the next start's to find out, whatever ended the program.
void ServerRunTest::whatIsNotKnownIsToldByTheNextStart()
{
    fillCart();
    QVERIFY(m_program->press(u"Command14"_s));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->box().contains(u"TEA = 2.50"_s), 30000);
    const QPoint yes = m_program->awaitPlace(u"Yes"_s);
    const QString before = stock();
    m_cluster->stop();
    m_screen.press(yes);
    QTRY_VERIFY_WITH_TIMEOUT(m_screen.isOfTheSign({430, 168, 80, 6}), 20000);
    m_screen.key(u"Escape"_s);
    answerSummary();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"failureWork"_s).contains(u"it is not known whether"_s), 30000);
    m_program.reset(); // ended by the system, in the middle of it all
    m_cluster->cont();
    startTill();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"failureWork"_s).contains(u"Known now: "_s), 60000);
    const QString told = m_program->text(u"failureWork"_s);
    QVERIFY2(told.contains(u"TEA"_s), qPrintable(told));
    QCOMPARE(told.contains(u"was not lowered"_s), stock() == before);
    logIn();
}

void ServerRunTest::unprotectedShopHasItsSign()
{
    protect(u"alone"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"hostBannerText"_s).contains(u"Unprotected"_s), 30000);
    protect(u"waiting"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"hostBannerText"_s).contains(u"nothing can be sold"_s), 30000);
    protect(u"protected"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->text(u"hostBannerText"_s).contains(u"nothing can be sold"_s), 30000);
}

/// As where a server is set up anew at the same address: the till keeps its cart, and goes on in its own store.
void ServerRunTest::anotherStoreIsNotSoldFrom()
{
    const QString own = value(u"select identity from harrowby.store_mark"_s);
    const auto becomes = [this](const QString &identity) {
        m_cluster->sql(u"update harrowby.store_mark set identity = %1"_s.arg(identity));
        m_cluster->sql(u"select pg_terminate_backend(pid) from pg_stat_activity where usename = 'till'"_s);
    };
    becomes(u"gen_random_uuid()"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_program->text(u"hostBannerText"_s).contains(u"is another store's"_s), 30000);
    becomes(u'\'' + own + u'\'');
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->text(u"hostBannerText"_s).contains(u"another store"_s), 30000);
    const int before = stock().toInt();
    fillCart();
    commit();
    answerSummary();
    QTRY_COMPARE_WITH_TIMEOUT(stock().toInt(), before - 1, 30000);
}

void ServerRunTest::ends()
{
    QVERIFY(m_program->press(u"Command10"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_program->box(), u"Close Inventory?"_s, 30000);
    QVERIFY(m_program->press(u"Yes"_s));
    const int code = m_program->waitForEnd();
    QVERIFY2(code == 0, qPrintable(u"%1\n%2"_s.arg(code).arg(m_program->errors())));
    // That of the program before it is settled when its lock has been free for a while.
    QCOMPARE(value(u"select EndedAt <> '' from harrowby.harrowbyrun order by Run desc limit 1"_s), u"t"_s);
    QTRY_COMPARE_WITH_TIMEOUT(locks(), u"0"_s, 30000);
}

HARROWBY_TEST(app_server_run_test, ServerRunTest)
#include "server_run_test.moc"
