#include "core/export/serviceexport.h"
#include "core/export/ziparchive.h"
#include "core/filelimits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using MergeFields::Service;
using ServiceExport::Images;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(data), data.size());
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The archive as Python's zipfile reads it: its names, whether every entry's
// checksum holds, index.html and the size of each image.
QJsonObject readWithPython(const QString& archive)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "print(json.dumps({'names': z.namelist(), 'bad': z.testzip(),\n"
                                 "  'index': z.read('index.html').decode('utf-8'),\n"
                                 "  'sizes': [len(z.read(n)) for n in z.namelist()]}))\n"),
                  archive});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromLocal8Bit(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

class TestServiceExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_message;

    QString out(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void archiveReadsBack_data();
    void archiveReadsBack();
    void reportWeighsPageAndImages();
    void addresses_data();
    void addresses();
    void climbingNamesAreRefused_data();
    void climbingNamesAreRefused();
    void refusedEntryKeepsTheOldArchive();
    void readOnlyFolderIsReported();
    void writeFailingPartWayKeepsTheOldArchive();
    void damagedMessageIsRefused();
};

void TestServiceExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_message = readFile(QStringLiteral(QUILLERY_TEST_DATA "/serviceexport/footer.eml"));
    QVERIFY(!m_message.isEmpty());
}

void TestServiceExport::archiveReadsBack_data()
{
    QTest::addColumn<Service>("service");
    QTest::addColumn<Images>("images");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("generic, images inside")
        << Service::Generic << Images::InArchive
        << QStringList{"<img src=\"images/logo.png\"", "url('images/logo.png')",
                       "href=\"[unsubscribe_url]\"", "Hi [first_name], the images/ folder"};
    QTest::newRow("Mailchimp, images at an address")
        << Service::Mailchimp << Images::AtAddress
        << QStringList{"<img src=\"https://cdn.example.com/news%20letter/logo.png\"",
                       "url('https://cdn.example.com/news%20letter/logo.png')",
                       "href=\"*|UNSUB|*\"", "Hi *|FNAME|*, the images/ folder"};
    QTest::newRow("Campaign Monitor")
        << Service::CampaignMonitor << Images::InArchive
        << QStringList{"<unsubscribe style=\"color:#555\">Unsubscribe</unsubscribe>",
                       "<webversion>View in your browser</webversion>"};
}

void TestServiceExport::archiveReadsBack()
{
    QFETCH(Service, service);
    QFETCH(Images, images);
    QFETCH(QStringList, expected);
    const QString target = out(QStringLiteral("news.zip"));
    ServiceExport::Options options;
    options.service = service;
    options.images = images;
    options.address = QStringLiteral("https://cdn.example.com/news letter");
    ServiceExport::Report report;
    const Status status = ServiceExport::exportMessageTo(
        m_message, target, QStringLiteral("footer.eml"), options, &report);
    QVERIFY2(status, qPrintable(status.message()));
    // Nothing beside it: the staging folder and the temporary file are gone.
    QCOMPARE(entries(m_dir->path()), QStringList{"news.zip"});

    const QJsonObject read = readWithPython(target);
    QVERIFY2(!read.contains(QLatin1String("error")), qPrintable(read.value("error").toString()));
    QCOMPARE(read.value("names").toVariant().toStringList(),
             (QStringList{"index.html", "images/logo.png"}));
    QVERIFY(read.value("bad").isNull());
    const QString index = read.value("index").toString();
    for (const QString& part : expected)
        QVERIFY2(index.contains(part), qPrintable(part + QLatin1String(" not in\n") + index));
    QVERIFY2(!index.contains(QLatin1String("images-")), qPrintable(index));
    QCOMPARE(read.value("sizes").toArray().at(0).toInt(), report.pageBytes);
    QCOMPARE(read.value("sizes").toArray().at(1).toInt(), report.imageBytes);

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), target});
    QVERIFY(unzip.waitForFinished(30000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
}

void TestServiceExport::reportWeighsPageAndImages()
{
    ServiceExport::Options options;
    options.service = Service::SendGrid;
    ServiceExport::Report report;
    const QString target = out(QStringLiteral("small.zip"));
    QVERIFY(ServiceExport::exportMessageTo(m_message, target, QString(), options, &report));
    QCOMPARE(report.imageCount, 1);
    QVERIFY(report.imageBytes > 50 && report.imageBytes < 200);
    QVERIFY(!report.clipped());
    QCOMPARE(report.unconverted, QStringList{"[web_version_url]"});

    // A page past Gmail's limit, however small it is as a message.
    QByteArray big = m_message;
    big.replace("<p>Hi", "<p>" + QByteArray(ServiceExport::GmailClipBytes, 'x') + "</p><p>Hi");
    QVERIFY(ServiceExport::exportMessageTo(big, out(QStringLiteral("big.zip")), QString(), options,
                                           &report));
    QVERIFY(report.clipped());
    QVERIFY(report.pageBytes > ServiceExport::GmailClipBytes);
}

void TestServiceExport::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("expected"); // empty: refused
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder") << "https://cdn.example.com/news"
                            << QByteArray("https://cdn.example.com/news/") << QString();
    QTest::newRow("trailing slash, spaces around")
        << " https://cdn.example.com/a/ " << QByteArray("https://cdn.example.com/a/") << QString();
    QTest::newRow("space and umlaut encoded")
        << "https://cdn.example.com/Bilder März"
        << QByteArray("https://cdn.example.com/Bilder%20M%C3%A4rz/") << QString();
    QTest::newRow("plain http") << "http://cdn.example.com/" << QByteArray() << "https://";
    QTest::newRow("no scheme") << "cdn.example.com/news" << QByteArray() << "complete";
    QTest::newRow("empty") << "" << QByteArray() << "complete";
    QTest::newRow("password") << "https://me:secret@cdn.example.com/" << QByteArray() << "password";
    QTest::newRow("query") << "https://cdn.example.com/?a=1" << QByteArray() << "\"?\"";
    QTest::newRow("quote ends the attribute")
        << "https://cdn.example.com/a'onerror=x" << QByteArray() << "character";
    QTest::newRow("parenthesis ends url()")
        << "https://cdn.example.com/a)b" << QByteArray() << "character";
}

void TestServiceExport::addresses()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, expected);
    QFETCH(QString, reason);
    const Result<QByteArray> checked = ServiceExport::checkAddress(address);
    if (expected.isEmpty()) {
        QVERIFY(!checked);
        QVERIFY2(checked.status().message().contains(reason),
                 qPrintable(checked.status().message()));
    } else {
        QVERIFY2(checked, qPrintable(checked.status().message()));
        QCOMPARE(*checked, expected);
    }
}

void TestServiceExport::climbingNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("page") << "index.html" << true;
    QTest::newRow("image") << "images/logo.png" << true;
    QTest::newRow("non-ASCII") << "images/café.png" << true;
    QTest::newRow("dot dot") << "../evil.html" << false;
    QTest::newRow("dot dot inside") << "images/../../evil.html" << false;
    QTest::newRow("absolute") << "/etc/cron.d/evil" << false;
    QTest::newRow("backslashes") << "images\\..\\..\\evil.html" << false;
    QTest::newRow("drive") << "C:/evil.html" << false;
    QTest::newRow("dot") << "./index.html" << false;
    QTest::newRow("empty part") << "images//logo.png" << false;
    QTest::newRow("folder only") << "images/" << false;
    QTest::newRow("control character") << "images/a\nb.png" << false;
    QTest::newRow("empty") << "" << false;
}

void TestServiceExport::climbingNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    const Status status = ZipArchive::checkEntryName(name);
    QCOMPARE(bool(status), accepted);
    if (!accepted)
        QVERIFY2(status.message().startsWith(name + QLatin1String(": ")),
                 qPrintable(status.message()));
}

void TestServiceExport::refusedEntryKeepsTheOldArchive()
{
    const QString target = out(QStringLiteral("news.zip"));
    writeFile(target, "old");
    const Status status = ZipArchive::write(
        target, {{QStringLiteral("index.html"), "<p>new</p>"}, {QStringLiteral("../x"), "x"}});
    QVERIFY(!status);
    QVERIFY2(status.message().contains(QLatin1String("../x")), qPrintable(status.message()));
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(entries(m_dir->path()), QStringList{"news.zip"});

    const Status twice = ZipArchive::write(
        target, {{QStringLiteral("index.html"), "a"}, {QStringLiteral("index.html"), "b"}});
    QVERIFY(!twice);
    QCOMPARE(readFile(target), QByteArray("old"));
}

void TestServiceExport::readOnlyFolderIsReported()
{
    const QString folder = out(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("news.zip"));
    writeFile(target, "old");
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir->path(), readable | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(folder, readable));
    Status status = Status::success();
    ServiceExport::Report report;
    {
        UnprivilegedScope unprivileged;
        status = ServiceExport::exportMessageTo(m_message, target, QString(), {}, &report);
    }
    QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
    QVERIFY(!status);
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(folder)) &&
                 status.message().contains(QLatin1String("ermission denied")),
             qPrintable(status.message()));
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(entries(folder), QStringList{"news.zip"});
}

void TestServiceExport::writeFailingPartWayKeepsTheOldArchive()
{
    const QString target = out(QStringLiteral("news.zip"));
    writeFile(target, "old");
    Status status = Status::success();
    ServiceExport::Report report;
    {
        // Room for the staged image, not for the whole archive.
        FileSizeLimit limit(400);
        status = ServiceExport::exportMessageTo(m_message, target, QString(), {}, &report);
    }
    QVERIFY(!status);
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(target)) &&
                 status.message().contains(QLatin1String("too large")),
             qPrintable(status.message()));
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(entries(m_dir->path()), QStringList{"news.zip"});
}

void TestServiceExport::damagedMessageIsRefused()
{
    const QString target = out(QStringLiteral("news.zip"));
    ServiceExport::Report report;
    const QByteArray truncated = m_message.left(m_message.indexOf("logo.png\"") + 130);
    const Status status = ServiceExport::exportMessageTo(
        truncated, target, QStringLiteral("/lib/Sample.dat"), {}, &report);
    QVERIFY(!status);
    QVERIFY2(status.message().startsWith(QLatin1String("/lib/Sample.dat: ")),
             qPrintable(status.message()));
    QVERIFY(entries(m_dir->path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestServiceExport)
#include "tst_serviceexport.moc"
