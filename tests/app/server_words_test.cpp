// SPDX-License-Identifier: MIT
#include "app/records/server_words.h"
#include "app/shop/failure_text.h"
#include "tests/program/test_program.h"

#include <harrowby/db_connection.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace harrowby;
using namespace harrowby::app;

/// What a person reads where a server refuses a store or a write.
class ServerWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusalsSayWhatToDo_data();
    void refusalsSayWhatToDo();
    void passwordIsNeverShown();
    void adviceOfAServer_data();
    void adviceOfAServer();
};

void ServerWordsTest::refusalsSayWhatToDo_data()
{
    using Kind = ServerProblem::Kind;
    QTest::addColumn<ServerProblem>("problem");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("whatToDo");
    const auto row = [](const char *name, Kind kind, const QString &what, const QString &whatToDo,
                        const QString &state = {}, const QString &reason = u"the reason"_s) {
        QTest::newRow(name) << ServerProblem{kind, reason, state} << what << whatToDo;
    };
    row("package", Kind::NoPackage, u"cannot be used"_s, u"harrowby-server-connection"_s);
    row("address", Kind::BadTarget, u"leads nowhere"_s, u".pg_service.conf"_s);
    row("nobody there", Kind::NoServer, u"cannot be reached"_s, u"switched on"_s);
    row("password", Kind::Denied, u"does not let this machine in"_s, u"--new-password"_s, u"28P01"_s);
    row("no password", Kind::Denied, u"does not let this machine in"_s, u"--new-password"_s);
    row("database", Kind::Denied, u"no database of that name"_s, u"harrowby-server create"_s, u"3D000"_s);
    row("not encrypted", Kind::Denied, u"not encrypted"_s, u"sslmode=verify-full"_s, u"28000"_s,
        u"no pg_hba.conf entry for host \"1.2.3.4\", user \"till\", database \"shop\", no encryption"_s);
    row("certificate", Kind::NotTrusted, u"not certain"_s, u"harrowby-server add-till"_s);
    row("no store", Kind::NotAStore, u"no store in that database"_s, u"harrowby-server create"_s);
    row("old store", Kind::SchemaTooOld, u"older than this program"_s, u"harrowby-server update"_s);
    row("old program", Kind::SchemaTooNew, u"This program is older"_s, u"up to date"_s);
    row("crowded", Kind::Crowded, u"no room"_s, u"--tills"_s, u"53300"_s);
    row("starting", Kind::Starting, u"just starting"_s, u"Wait a minute"_s);
    row("standbys", Kind::ReadOnly, u"is a standby"_s, u"harrowby-server promote"_s);
    row("given up", Kind::GivenUp, u"not waited for"_s, u"Start again"_s);
    row("else", Kind::Other, u"cannot be used"_s, u"harrowby-server status"_s);
}

void ServerWordsTest::refusalsSayWhatToDo()
{
    QFETCH(const ServerProblem, problem);
    QFETCH(const QString, what);
    QFETCH(const QString, whatToDo);
    const QStringList lines = problemWords(problem, u"service=shop"_s).split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(u"The store \"service=shop\" cannot be opened. "_s) && lines.at(0).contains(what) &&
                 lines.at(0).endsWith(u" (%1)."_s.arg(problem.reason)),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(whatToDo), qPrintable(lines.at(1)));
}

void ServerWordsTest::passwordIsNeverShown()
{
    const auto store = u"postgresql://till:secret@till.shop/shop"_s;
    QVERIFY(!problemWords({}, store).contains(u"secret"_s));
    QVERIFY(problemWords({}, store).contains(u"till.shop"_s));
    QVERIFY(!nobodyYetWords(store).contains(u"secret"_s));
}

void ServerWordsTest::adviceOfAServer_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("word");
    const auto expect = [](const QString &word, const QStringList &states) {
        for (const QString &state : states)
            QTest::newRow(qPrintable(state)) << state << word;
    };
    expect(u"switched on"_s, {u"08001"_s, u"08006"_s, u"57014"_s});
    expect(u"Do not do it again"_s, {u"08007"_s});
    expect(u"add-till"_s, {u"08004"_s, u"28P01"_s});
    expect(u"Another till"_s, {u"55P03"_s, u"40P01"_s});
    expect(u"promote"_s, {u"25006"_s});
    expect(u"disk is full"_s, {u"53100"_s});
    expect(u"Too many"_s, {u"53300"_s});
    expect(u"enrolled as an office"_s, {u"42501"_s});
    expect(u"Change the entry"_s, {u"22000"_s, u"22003"_s});
    expect(u"rule"_s, {u"23505"_s});
    expect(u"harrowby-server status"_s, {u"XX000"_s});
}

void ServerWordsTest::adviceOfAServer()
{
    QFETCH(const QString, state);
    QFETCH(const QString, word);
    DbFailure failure = {DbFailure::Kind::Write, u"Update Stocklist Set StockAvailable = 1"_s, u"reason"_s};
    failure.engineState = state;
    const QString found = failureAdvice(failure);
    QVERIFY2(found.contains(word), qPrintable(found));
    const QStringList words = failureWords(u"The user was not added."_s, failure).split(u'\n');
    const bool isKnown = state != "08007"_L1;
    QCOMPARE(words,
             (QStringList{isKnown ? u"The user was not added."_s : u"It is not known whether the user was added."_s,
                          u"reason"_s, found}));
}

HARROWBY_TEST(app_server_words_test, ServerWordsTest)
#include "server_words_test.moc"
