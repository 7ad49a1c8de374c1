// SPDX-License-Identifier: MIT
#include "app/records/server_words.h"
#include "app/server/input_dam.h"
#include "app/server/sale_follower.h"
#include "app/server/server_wait.h"
#include "app/shop/failure_notice.h"
#include "app/shop/failure_text.h"
#include "tests/program/test_program.h"
#include "tests/support/counter.h"

#include <harrowby/counter.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace harrowby;
using namespace harrowby::app;
using namespace std::chrono_literals;

/// What a till on a server says and keeps, without a server: refusals, the sign of a wait, sales that fail.
class ServerTillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void refusalsSayWhatToDo_data();
    void refusalsSayWhatToDo();
    void passwordIsNeverShown();
    void adviceOfAServer_data();
    void adviceOfAServer();
    void waitIsShownInTime();
    void windowsArePaintedOnceWhenASignComes();
    void waitsAreNotAddedUp();
    void signSaysWhatIsWaitedFor_data();
    void signSaysWhatIsWaitedFor();
    void whatIsPressedDuringAWaitIsLost();
    void whatIsTypedDuringAWaitIsLost();
    void waitsOfOneHandlerAreOnePeriod();
    void windowIsNotClosedByWhatWasPressedDuringAWait();
    void cartOfWhichNothingWasWrittenComesBack();
    void cartOfALogoutComesBackWithTheNextLogin();
    void whatIsNotAsItWasIsTold();
    void linesThatWereNotWrittenAreTold();
    void purchaseThatIsMissingIsTold();
    void whatIsNotKnownIsToldAndSettled();

private:
    /// A shop with two items, both in the cart, and what follows its sales.
    void openTill();
    void sell(const std::function<bool(const QString &)> &fails, WriteOutcome outcome = WriteOutcome::Refused,
              const char *button = "Command14");
    [[nodiscard]] QString told(const char *label) const
    {
        return m_notice->isHidden() ? QString() : m_notice->findChild<QLabel *>(QLatin1StringView(label))->text();
    }

    std::unique_ptr<FailureNotice> m_notice;
    std::unique_ptr<test::Counter> m_till;
    std::unique_ptr<SaleFollower> m_follower;
    QStringList m_back;
    WriteOutcome m_outcome = WriteOutcome::Refused;
};

void ServerTillTest::cleanup()
{
    m_follower.reset();
    m_till.reset();
    m_notice.reset();
    m_back.clear();
}

void ServerTillTest::refusalsSayWhatToDo_data()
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

void ServerTillTest::refusalsSayWhatToDo()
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

void ServerTillTest::passwordIsNeverShown()
{
    const auto store = u"postgresql://till:secret@till.shop/shop"_s;
    QVERIFY(!problemWords({}, store).contains(u"secret"_s));
    QVERIFY(problemWords({}, store).contains(u"till.shop"_s));
    QVERIFY(!nobodyYetWords(store).contains(u"secret"_s));
}

void ServerTillTest::adviceOfAServer_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("word");
    const auto expect = [](const QString &word, const QStringList &states) {
        for (const QString &state : states)
            QTest::newRow(qPrintable(state)) << state << word;
    };
    expect(u"switched on"_s, {u"08001"_s, u"08006"_s, u"57014"_s});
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

void ServerTillTest::adviceOfAServer()
{
    QFETCH(const QString, state);
    QFETCH(const QString, word);
    DbFailure failure = {DbFailure::Kind::Write, u"Update Stocklist Set StockAvailable = 1"_s, u"reason"_s};
    failure.engineState = state;
    const QString found = failureAdvice(failure);
    QVERIFY2(found.contains(word), qPrintable(found));
}

namespace {

/// A window, a wait, and a clock that a test turns.
struct Waiting
{
    Waiting()
    {
        window.resize(800, 600);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    /// The hook's call at this moment.
    bool at(std::chrono::milliseconds moment, DbWait::For what = DbWait::For::Answer)
    {
        now = 1h + moment;
        return wait.goesOn({what, {}, false});
    }

    [[nodiscard]] const QWidget *sign() const
    {
        const auto *widget = window.findChild<QWidget *>(u"waitSign"_s);
        return widget != nullptr && widget->isVisible() ? widget : nullptr;
    }
    [[nodiscard]] QImage picture() const
    {
        const QRect place(sign()->mapToGlobal(QPoint(0, 0)), sign()->size());
        return window.screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
    }

    QWidget window;
    std::chrono::milliseconds now{0};
    ServerWait wait{{}, [this] { return now; }};
};

/// How often these windows paint themselves.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const QList<QWidget *> &windows) : m_windows(windows)
    {
        for (QWidget *window : windows)
            window->installEventFilter(this);
        forget();
    }

    [[nodiscard]] const QList<int> &counts() const { return m_counts; }
    void forget() { m_counts = QList<int>(m_windows.size(), 0); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_counts[m_windows.indexOf(static_cast<QWidget *>(watched))];
        return false;
    }

private:
    QList<QWidget *> m_windows;
    QList<int> m_counts;
};

} // namespace

/// The hook is called every 50 ms at most, the first time 50 ms after the wait has begun; no 100 ms pass between two
/// pictures.
void ServerTillTest::waitIsShownInTime()
{
    Waiting till;
    QVERIFY(till.at(0ms)); // has waited for 50 ms
    QVERIFY(till.sign() == nullptr);
    QVERIFY(till.at(40ms));
    QVERIFY(till.sign() != nullptr);
    const QImage first = till.picture();
    QVERIFY(till.at(80ms));
    QVERIFY(till.picture() != first); // something moves
    QCoreApplication::processEvents();
    QVERIFY(till.sign() == nullptr);
}

/// So nothing stays of a box that was answered right before; and what is painted again and again is the sign alone.
void ServerTillTest::windowsArePaintedOnceWhenASignComes()
{
    Waiting till;
    QWidget customers;
    customers.show();
    QVERIFY(QTest::qWaitForWindowExposed(&customers));
    PaintCounter counter({&till.window, &customers});
    QVERIFY(till.at(0ms));
    QCOMPARE(counter.counts(), (QList<int>{0, 0}));
    for (auto moment = 50ms; moment <= 500ms; moment += 50ms)
        QVERIFY(till.at(moment));
    QCOMPARE(counter.counts(), (QList<int>{1, 1}));
    QCoreApplication::processEvents(); // the sign goes
    counter.forget();
    QVERIFY(till.at(1000ms));
    QVERIFY(till.at(1050ms));
    QCOMPARE(counter.counts(), (QList<int>{1, 1}));
}

/// Statements that wait a little each, with pauses between them, are no wait to be shown.
void ServerTillTest::waitsAreNotAddedUp()
{
    Waiting till;
    for (const auto moment : {0ms, 200ms, 400ms, 600ms})
        QVERIFY(till.at(moment));
    QVERIFY(till.sign() == nullptr);
}

void ServerTillTest::signSaysWhatIsWaitedFor_data()
{
    QTest::addColumn<DbWait::For>("what");
    QTest::addColumn<QString>("text");
    QTest::newRow("connection") << DbWait::For::Connection
                                << u"The server cannot be reached. Trying again (2 s) \u2026"_s;
    QTest::newRow("answer") << DbWait::For::Answer << u"The server has not answered yet (2 s)."_s;
    QTest::newRow("lock") << DbWait::For::Lock << u"Another till or the office keeps what is needed locked (2 s)."_s;
}

void ServerTillTest::signSaysWhatIsWaitedFor()
{
    QFETCH(const DbWait::For, what);
    QFETCH(const QString, text);
    Waiting till;
    for (auto moment = 0ms; moment <= 2000ms; moment += 50ms)
        QVERIFY(till.at(moment, what));
    QVERIFY(till.sign() != nullptr);
    QCOMPARE(till.sign()->accessibleName(), u"Waiting for the server"_s);
    QCOMPARE(till.sign()->accessibleDescription(), text);
}

void ServerTillTest::whatIsPressedDuringAWaitIsLost()
{
    InputDam dam;
    dam.hold(1000ms, 2000ms);
    QPushButton button(u"Sell"_s);
    button.resize(100, 44);
    int clicks = 0;
    connect(&button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    const auto send = [&button](QEvent::Type type, quint64 time) {
        const auto held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, held, Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&button, &event);
    };
    send(QEvent::MouseButtonPress, 1500);
    send(QEvent::MouseButtonRelease, 2500); // of what was pressed during the wait
    QCOMPARE(clicks, 0);
    QVERIFY(!button.isDown());
    send(QEvent::MouseButtonPress, 999);
    send(QEvent::MouseButtonRelease, 1500); // of what was pressed before it
    QCOMPARE(clicks, 1);
    send(QEvent::MouseButtonPress, 2001);
    send(QEvent::MouseButtonRelease, 2002);
    QCOMPARE(clicks, 2);
    QTest::mouseClick(&button, Qt::LeftButton); // by a program, without a time
    QCOMPARE(clicks, 3);
}

void ServerTillTest::whatIsTypedDuringAWaitIsLost()
{
    InputDam dam;
    // X servers count in 32 bits: this wait goes on over their end.
    constexpr auto end = std::chrono::milliseconds(std::int64_t{1} << 32);
    dam.hold(end - 500ms, end + 500ms);
    QLineEdit entry;
    const auto type = [&entry](const QString &text, quint64 time) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&entry, &event);
    };
    type(u"a"_s, 0xffffff00);
    type(u"b"_s, 100);
    type(u"c"_s, 501);
    type(u"d"_s, 0xfffffe00 - 1000);
    QCOMPARE(entry.text(), u"cd"_s);
}

/// A purchase whose first line has waited for a new server waits for a list once more, before what was pressed first
/// has come out of the queue.
void ServerTillTest::waitsOfOneHandlerAreOnePeriod()
{
    Waiting till;
    QLineEdit entry;
    const auto type = [&entry](const QString &text, std::chrono::milliseconds moment) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        event.setTimestamp(static_cast<quint64>((1h + moment).count()));
        QCoreApplication::sendEvent(&entry, &event);
    };
    for (const auto moment : {0ms, 50ms, 100ms, 1000ms, 1050ms})
        QVERIFY(till.at(moment));
    type(u"a"_s, 60ms);
    type(u"b"_s, 500ms);
    type(u"c"_s, 1010ms);
    QCOMPARE(entry.text(), QString());
    QVERIFY(till.wait.wentOnAt(1h + 500ms)); // so that a named reader's code is refused, too
    QVERIFY(!till.wait.wentOnAt(1h + 1500ms));
    QTest::qWait(50); // the event loop has come to all of it
    for (const auto moment : {3000ms, 3050ms})
        QVERIFY(till.at(moment));
    type(u"d"_s, 2000ms); // before this wait
    type(u"e"_s, 3010ms);
    type(u"f"_s, 4000ms);
    QCOMPARE(entry.text(), u"df"_s);
}

void ServerTillTest::windowIsNotClosedByWhatWasPressedDuringAWait()
{
    QWidget window;
    window.show();
    const auto close = [&window](bool byTheWindowManager) {
        QCloseEvent event;
        if (byTheWindowManager)
            QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(&window, &event); // sendEvent() makes it the program's own
        return event.isAccepted();
    };
    InputDam dam;
    dam.hold(1000ms, 2000ms);
    QVERIFY(!close(true));
    QVERIFY(close(false)); // by the program itself
    QTest::qWait(50);      // the event loop has come to what lay in its queue
    QVERIFY(close(true));
}

static bool isOfTheSale(const QString &statement)
{
    return statement.startsWith(u"Update"_s) || statement == u"insert PurchaseCart"_s;
}

void ServerTillTest::openTill()
{
    m_notice = std::make_unique<FailureNotice>();
    m_till = std::make_unique<test::Counter>();
    m_till->file.addItem(u"A1"_s, u"TEA"_s, 2.5, 30);
    m_till->file.addItem(u"A2"_s, u"JAM"_s, 4, 30);
    m_till->open();
    m_till->logIn();
    m_follower = std::make_unique<SaleFollower>(harrowby::Counter::instance(), *m_notice);
    connect(m_follower.get(), &SaleFollower::cartIsBack, this, [this](const QString &id) { m_back << id; });
    m_till->connection->setFailureHandler([this](const DbFailure &failure) {
        DbFailure ofServer = failure;
        ofServer.engineState = u"08006"_s;
        m_follower->note(ofServer, m_outcome);
    });
    m_till->click("Command1_0");
    m_till->click("Command1_1");
    QCOMPARE(m_till->cart(), (QStringList{u"A2  |  JAM|1|4.00"_s, u"A1  |  TEA|1|2.50"_s}));
}

void ServerTillTest::sell(const std::function<bool(const QString &)> &fails, WriteOutcome outcome, const char *button)
{
    m_outcome = outcome;
    m_till->connection->fails = fails;
    m_till->connection->mayHave = outcome == WriteOutcome::Unknown;
    m_till->boxes.answerTheRest([](const QString &) { return Answer::Yes; });
    m_till->click(button);
    m_till->connection->fails = [](const QString &) { return false; };
    QCoreApplication::processEvents();
}

void ServerTillTest::cartOfWhichNothingWasWrittenComesBack()
{
    openTill();
    const QStringList cart = m_till->cart();
    sell(isOfTheSale);
    QCOMPARE(m_till->cart(), cart);
    QCOMPARE(m_back.size(), 1);
    QCOMPARE(told("failureWork"),
             u"Nothing of the purchase %1 was sold, and its cart is kept."_s.arg(m_back.constFirst()));
    QVERIFY(told("failureAdvice").contains(u"void"_s));

    // And is sold when the server is back.
    m_notice->dismiss();
    sell([](const QString &) { return false; });
    QVERIFY(m_till->cart().isEmpty());
    QCOMPARE(m_till->file.rows(u"select StockAvailable from StockList order by StockID"_s),
             (QStringList{u"29"_s, u"29"_s}));
    QCOMPARE(m_till->file.rows(u"select count(*) from PurchaseCart"_s), QStringList{u"1"_s});
    QCOMPARE(told("failureWork"), QString());
    QCOMPARE(m_back.size(), 1);
}

void ServerTillTest::cartOfALogoutComesBackWithTheNextLogin()
{
    openTill();
    const QStringList cart = m_till->cart();
    sell(isOfTheSale, WriteOutcome::Refused, "Command27"); // logs out, with a purchase of the cart
    QVERIFY(m_till->cart().isEmpty());
    QVERIFY(told("failureWork").contains(u"its cart is kept"_s));
    m_till->logIn();
    QCoreApplication::processEvents();
    QCOMPARE(m_till->cart(), cart);
    QCOMPARE(m_back.size(), 1);
}

void ServerTillTest::whatIsNotAsItWasIsTold()
{
    openTill();
    sell(isOfTheSale, WriteOutcome::Refused, "Command27"); // logs out, with a purchase of the cart
    m_till->file.sql(u"update StockList set StockUse = 'Disabled' where StockID = 'A2'"_s);
    m_till->logIn();
    QCoreApplication::processEvents();
    QCOMPARE(m_till->cart(), QStringList{u"A1  |  TEA|1|2.50"_s});
    const auto words = u"Not all of the purchase %1 is as it was:\nJAM: was 1 for 4.00, now \u2013 (no longer"_s;
    QVERIFY2(told("failureWork").contains(words.arg(m_back.value(0))), qPrintable(told("failureWork")));
}

void ServerTillTest::linesThatWereNotWrittenAreTold()
{
    openTill();
    sell([](const QString &text) { return text.contains(u"'A2'"_s) && text.startsWith(u"Update"_s); });
    QVERIFY(m_till->cart().isEmpty());
    QVERIFY(m_back.isEmpty());
    QVERIFY2(told("failureWork").startsWith(u"1 x JAM (A2) sold, but the stock was not lowered (purchase HV"_s),
             qPrintable(told("failureWork")));
    QVERIFY(told("failureHeading").contains(u"Not saved"_s));
}

/// Its lines are sold: there is nothing to do again.
void ServerTillTest::purchaseThatIsMissingIsTold()
{
    openTill();
    sell([](const QString &text) { return text == u"insert PurchaseCart"_s; });
    QVERIFY(m_till->cart().isEmpty());
    QVERIFY2(told("failureWork").startsWith(u"The purchase HV"_s) &&
                 told("failureWork").endsWith(u" over 6.50 was not recorded."_s),
             qPrintable(told("failureWork")));
    QCOMPARE(told("failureAdvice"), u"Write it down: the reports do not have it."_s);
}

void ServerTillTest::whatIsNotKnownIsToldAndSettled()
{
    openTill();
    sell([](const QString &text) { return text.contains(u"'A2'"_s) || text == u"insert PurchaseCart"_s; },
         WriteOutcome::Unknown);
    QVERIFY(m_till->cart().isEmpty());
    QVERIFY(m_back.isEmpty());
    QVERIFY(told("failureHeading").contains(u"Not known whether it was saved"_s));
    QVERIFY(told("failureWork").contains(u"It is not known whether the purchase was recorded."_s));
    QVERIFY(told("failureWork").contains(u"1 x JAM (A2) sold; it is not known whether the stock was lowered"_s));
    QVERIFY(told("failureAdvice").contains(u"the till finds out"_s));

    m_follower->settle(u"INSERT PurchaseCart"_s, true);
    QVERIFY(!told("failureWork").contains(u"not known whether the purchase"_s));
    QVERIFY(told("failureWork").contains(u"Known now: the purchase was recorded."_s));
    m_notice->dismiss();
    m_follower->settle(
        u"Update Stocklist Set StockAvailable = StockAvailable - 1 where StockID = 'A2' and UPPER(StockName) = 'JAM'"_s,
        false);
    QCOMPARE(told("failureWork"), u"Known now: 1 x JAM (A2) was sold, but its stock was not lowered."_s);
    QVERIFY(told("failureHeading").startsWith(u"Known now"_s));
    for (const auto &[noted, named] : {std::pair(u" HV1 6.5"_s, u" HV1 over 6.50"_s), {QString(), QString()}}) {
        m_notice->dismiss();
        m_follower->settle(u"INSERT PurchaseCart"_s + noted, false);
        QCOMPARE(told("failureWork"), u"Known now: the purchase%1 was not recorded."_s.arg(named));
        QVERIFY(told("failureAdvice").startsWith(u"Write it down"_s));
    }
}

HARROWBY_TEST(app_server_till_test, ServerTillTest)
#include "server_till_test.moc"
