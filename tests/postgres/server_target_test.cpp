// SPDX-License-Identifier: MIT
#include "postgres/postgres_session.h"
#include "postgres/server_target.h"
#include "tests/program/test_program.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace harrowby;
using namespace harrowby::postgres;
using namespace Qt::StringLiterals;

/// What a person writes down of the servers, before any of them is asked.
class ServerTargetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatCannotBeReadIsTold_data();
    void whatCannotBeReadIsTold();
    void noTicketIsFetched();
    void noPasswordIsTold_data();
    void noPasswordIsTold();
    void aServiceIsReadAsLibpqDoes();
};

void ServerTargetTest::whatCannotBeReadIsTold_data()
{
    QTest::addColumn<QByteArray>("conninfo");
    QTest::newRow("no service") << QByteArray("service=nobody-has-it");
    QTest::newRow("an option that is none") << QByteArray("hots=till1");
    QTest::newRow("a value that is none") << QByteArray("host=till1 sslmode=perhaps");
    QTest::newRow("a broken address") << QByteArray("postgresql://till@[::1/shop");
    QTest::newRow("ports and hosts differ") << QByteArray("host=a,b,c port=1,2");
}

void ServerTargetTest::whatCannotBeReadIsTold()
{
    QFETCH(QByteArray, conninfo);
    const auto connected = PgSession().connect({conninfo}, PgWaits());
    QVERIFY(!connected);
    QCOMPARE(connected.error().kind, PgError::Kind::BadTarget);
    QVERIFY(!connected.error().text.isEmpty());
}

/// That blocks; unless a person wants it so.
void ServerTargetTest::noTicketIsFetched()
{
    const auto plain = connectOptions("host=server1");
    QVERIFY(plain && !plain->contains(std::pair(QByteArray("gssencmode"), QByteArray("prefer"))));
    const std::pair wanted(QByteArray("gssencmode"), QByteArray("require"));
    const auto chosen = connectOptions("host=server1 gssencmode=require");
    QVERIFY(!chosen || chosen->contains(wanted)); // refused by a libpq without tickets
}

void ServerTargetTest::noPasswordIsTold_data()
{
    QTest::addColumn<QByteArray>("conninfo");
    QTest::newRow("a broken address") << QByteArray("postgresql://till:se%20cret@[::1/shop");
    QTest::newRow("a character that is none") << QByteArray("postgresql://till:se%2@host/shop");
    QTest::newRow("a slash in it") << QByteArray("postgresql://till:secret/se@host/shop");
    QTest::newRow("a quote in it") << QByteArray("postgresql://till:se\"cret@[host/shop");
    QTest::newRow("a blank in it") << QByteArray("host=a password=my secret");
    QTest::newRow("a blank and a sign in it") << QByteArray("host=a password=my se=cret");
    QTest::newRow("open quotes") << QByteArray("host=a password='se");
}

/// What is told comes on the screen and into the log.
void ServerTargetTest::noPasswordIsTold()
{
    QFETCH(QByteArray, conninfo);
    const auto connected = PgSession().connect({conninfo}, PgWaits());
    QVERIFY(!connected);
    QCOMPARE(connected.error().kind, PgError::Kind::BadTarget);
    QVERIFY(!connected.error().text.isEmpty());
    static const QRegularExpression part(u"\\bse|cret"_s);
    QVERIFY2(!connected.error().text.contains(part), qPrintable(connected.error().text));
}

void ServerTargetTest::aServiceIsReadAsLibpqDoes()
{
    const QTemporaryDir folder;
    QFile file(folder.filePath(u"services"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[shop]\nhost=server1,10.0.0.2,/run/pg\nport=5432,5433,5434\ndbname=harrowby\nsslmode=verify-full\n");
    file.close();
    qputenv("PGSERVICEFILE", file.fileName().toUtf8());
    const Result<ConnectOptions, PgError> options = connectOptions("service=shop user=till1");
    qunsetenv("PGSERVICEFILE");
    QVERIFY(options);
    const QList<Host> hosts = hostsOf(*options);
    QCOMPARE(hosts.size(), 3);
    QCOMPARE(hosts[0].label(), u"server1"_s);
    QCOMPARE(hosts[1].label(), u"10.0.0.2:5433"_s);
    QCOMPARE(hosts[2].label(), u"/run/pg:5434"_s);
    QVERIFY(hosts[0].needsLookup());
    QVERIFY(!hosts[1].needsLookup());
    QVERIFY(!hosts[2].needsLookup());
    Host found = hosts[0];
    found.address = "10.0.0.1";
    const ConnectOptions one = optionsFor(*options, found);
    for (const auto &option : ConnectOptions{{"host", "server1"},
                                             {"hostaddr", "10.0.0.1"},
                                             {"port", "5432"},
                                             {"dbname", "harrowby"},
                                             {"user", "till1"},
                                             {"sslmode", "verify-full"},
                                             {"target_session_attrs", "any"}})
        QVERIFY2(one.contains(option), option.first.constData());
}

HARROWBY_CORE_TEST(server_target_test, ServerTargetTest)
#include "server_target_test.moc"
