// The About box's web link and exit picture.

#include <QTemporaryDir>
#include <QtTest>

#include "launcher/forms/about.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"

using launcher::TfrmAbout;

// Each test clicks one picture on the About form and checks what was opened or shown through the
// recording prompter.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void linkOpensAddress();
    void linkToMissingTargetNamesTheMakers();
    void exitPictureCloses();

private:
    // The folder holds the recording xdg-open; m_oldPath keeps PATH so it can be put back at the
    // end.
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};

void TestAbout::initTestCase() {
    // A recording opener stands in for the desktop's, so nothing is really opened.
    QVERIFY(m_bin.isValid());
    testsupport::WriteRecordingProgram(m_bin.filePath("xdg-open"));
    m_oldPath = qgetenv("PATH");
    // Putting the folder first on PATH means the form's opener finds the recording program before
    // any installed one; ':' is the Unix path separator.
    qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_oldPath);
}

void TestAbout::cleanupTestCase() {
    qputenv("PATH", m_oldPath);
}

void TestAbout::linkOpensAddress() {
    testsupport::RecordingPrompter prompter;
    TfrmAbout form("http://127.0.0.1/kestrava/", "The Kestrava Team", prompter);
    form.show();
    // Image3 is the link picture; clicking it passes the form's address to the opener.
    QTest::mouseClick(form.findChild<QWidget*>("Image3"), Qt::LeftButton);

    // The opener runs as a separate program, so its recorded run is waited for before the record
    // is read.
    QVERIFY(testsupport::WaitForRuns(m_bin.filePath("xdg-open"), 1));
    QCOMPARE(testsupport::RecordedRuns(m_bin.filePath("xdg-open")),
             QList<QStringList>{{"http://127.0.0.1/kestrava/"}});
    QVERIFY(prompter.shown.isEmpty());
    QVERIFY(form.isVisible());
}

void TestAbout::linkToMissingTargetNamesTheMakers() {
    testsupport::RecordingPrompter prompter;
    // A file path that does not exist makes the link fail, and the form shows an error naming the
    // makers instead.
    TfrmAbout form(m_bin.filePath("no-such-site.html"), "The Kestrava Team", prompter);
    form.show();
    QTest::mouseClick(form.findChild<QWidget*>("Image3"), Qt::LeftButton);

    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Website not found!"));
    QCOMPARE(prompter.shown[0].text, QStringLiteral("The Kestrava Team"));
    QCOMPARE(prompter.shown[0].icon, platform::PromptIcon::Error);
    QCOMPARE(prompter.shown[0].owner, platform::PromptOwner::None);  // a box of its own
}

void TestAbout::exitPictureCloses() {
    testsupport::RecordingPrompter prompter;
    TfrmAbout form("http://127.0.0.1/", "The Kestrava Team", prompter);
    form.show();
    // Image2 closes the form without prompting.
    QTest::mouseClick(form.findChild<QWidget*>("Image2"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(prompter.shown.isEmpty());
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
