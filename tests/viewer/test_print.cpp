#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"
#include "viewer/PicturePrint.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/uImageView.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTransform>
#include <gtest/gtest.h>

#include <zlib.h>

using namespace parvell::test;
using parvell::printing::printTargetRect;

namespace {

// The page content streams of a PDF written by Qt, inflated, one after the
// other: enough to see where an image was drawn.
QByteArray pdfContent(const QByteArray& pdf) {
    QByteArray all;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        const QByteArray packed = pdf.mid(at, end - at);
        QByteArray out(1 << 20, '\0');
        uLongf outSize = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                       reinterpret_cast<const Bytef*>(packed.constData()),
                       uLong(packed.size())) == Z_OK)
            all += out.left(qsizetype(outSize)) + "\n";
        else
            all += packed + "\n";
        at = end + 9; // past "endstream", which itself ends in "stream"
    }
    return all;
}

// Follows the page's coordinate changes ("a b c d e f cm") up to the image
// drawn last, and gives where that image's unit square lands, in printer
// pixels from the top-left of a page that is pageHeight points tall.
QRectF imageRectInPrinterPixels(const QByteArray& content, double pageHeight, int dpi) {
    static const QRegularExpression cm(
        QStringLiteral("(-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) "
                       "cm"));
    QTransform ctm;
    auto it = cm.globalMatch(QString::fromLatin1(content));
    while (it.hasNext()) {
        const auto m = it.next();
        const QTransform step(m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble(),
                              m.captured(5).toDouble(), m.captured(6).toDouble());
        ctm = step * ctm;
    }
    const QRectF points = ctm.mapRect(QRectF(0, 0, 1, 1));
    const double scale = dpi / 72.0;
    return QRectF(points.left() * scale, (pageHeight - points.bottom()) * scale,
                  points.width() * scale, points.height() * scale);
}

// Answers the print dialog with a PDF printer of a known resolution and no
// margins, so that printer pixels map onto PDF points by 72/600.
void printToPdf(ScriptedDialogs& dialogs, const QString& file, int dpi = 600) {
    dialogs.printSetup = [file, dpi](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setResolution(dpi);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
}

} // namespace

TEST(PrintTarget, WholeFactorsOfPrinterDotsPerScreenPixelFittedToThePage) {
    const QSize page(4960, 7016); // A4 at 600 dpi
    const struct {
        const char* label;
        QSize picture;
        int printerX, printerY, screenX, screenY;
        QRect expected;
    } cases[] = {
        {"600 dpi from 96 ppi: factor 6, not 6.25",
         {200, 100},
         600,
         600,
         96,
         96,
         {0, 0, 1200, 600}},
        {"each direction has its own factor", {200, 100}, 600, 300, 96, 96, {0, 0, 1200, 300}},
        {"coarser printer: factor 0 counts as 1", {200, 100}, 72, 72, 96, 96, {0, 0, 200, 100}},
        {"too wide: scaled down keeping shape", {4000, 1000}, 600, 600, 96, 96, {0, 0, 4960, 1240}},
        {"too tall: scaled down keeping shape", {300, 3000}, 600, 600, 96, 96, {0, 0, 701, 7016}},
        {"no picture", {0, 0}, 600, 600, 96, 96, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printTargetRect(c.picture, c.printerX, c.printerY, c.screenX, c.screenY, page),
                  c.expected)
            << c.label;
}

TEST(PrintPicture, DrawsThePictureAtTheTopLeftOfAPdfPage) {
    ScriptedDialogs dialogs;
    const QString dir = freshDir();
    const QString picture = dir + "/wide.png";
    const QString pdf = dir + "/out.pdf";
    writeFile(picture, encoded(solidPicture(200, 100), "png"));
    printToPdf(dialogs, pdf);

    TfrmImageView view(nullptr);
    view.LoadImageFile(picture);
    ASSERT_EQ(view.logicalDpiX(), 96);
    view.Print1Click();

    EXPECT_EQ(dialogs.printRequests, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    const QByteArray bytes = readFile(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Width 200"));
    EXPECT_TRUE(bytes.contains("/Height 100"));
    // 1200 x 600 printer pixels at 600 dpi are 144 x 72 points, drawn from
    // the page's top-left corner (PDF counts y upwards from the bottom).
    const QByteArray content = pdfContent(bytes);
    const QRectF drawn = imageRectInPrinterPixels(content, 842.0, 600);
    EXPECT_NEAR(drawn.left(), 0, 0.01);
    EXPECT_NEAR(drawn.top(), 0, 0.01);
    EXPECT_NEAR(drawn.width(), 1200, 0.01);
    EXPECT_NEAR(drawn.height(), 600, 0.01);
}

TEST(PrintPicture, ALargePhotoIsScaledDownToFitThePage) {
    ScriptedDialogs dialogs;
    const QString dir = freshDir();
    const QString pdf = dir + "/large.pdf";
    writeFile(dir + "/large.jpg", encoded(solidPicture(3000, 2000), "jpeg"));
    printToPdf(dialogs, pdf);
    TfrmImageView view(nullptr);
    view.LoadImageFile(dir + "/large.jpg");
    view.Print1Click();

    // Factor 6 would make 18000 x 12000; the A4 page (595 points) is about
    // 4958 pixels wide, so the picture takes the page's width, keeping 3:2.
    const QRectF drawn = imageRectInPrinterPixels(pdfContent(readFile(pdf)), 842.0, 600);
    EXPECT_NEAR(drawn.left(), 0, 0.01);
    EXPECT_NEAR(drawn.top(), 0, 0.01);
    EXPECT_NEAR(drawn.width(), 595 * 600 / 72.0, 2);
    EXPECT_NEAR(drawn.width() / drawn.height(), 1.5, 0.01);
}

TEST(PrintPicture, CancelEmptyPageAndAPrinterThatCannotStart) {
    const QString dir = freshDir();
    writeFile(dir + "/p.png", encoded(solidPicture(20, 10), "png"));
    TfrmImageView view(nullptr);
    view.LoadImageFile(dir + "/p.png");
    {
        ScriptedDialogs dialogs; // no answer: the dialog is cancelled
        view.Print1Click();
        EXPECT_EQ(dialogs.printRequests, 1);
        EXPECT_TRUE(QDir(dir).entryList({"*.pdf"}).isEmpty());
    }
    {
        // Without a picture the job still runs and leaves one empty page.
        ScriptedDialogs dialogs;
        printToPdf(dialogs, dir + "/empty.pdf");
        TfrmImageView empty(nullptr);
        empty.LoadImageFile(dir + "/readme.txt");
        empty.Print1Click();
        const QByteArray bytes = readFile(dir + "/empty.pdf");
        EXPECT_TRUE(bytes.contains("/Type /Page\n"));
        EXPECT_FALSE(bytes.contains("/Subtype /Image"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    {
        ScriptedDialogs dialogs;
        printToPdf(dialogs, dir + "/no/such/folder/out.pdf");
        view.Print1Click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(dialogs.messages[0].text.contains(dir + "/no/such/folder/out.pdf"))
            << dialogs.messages[0].text.toStdString();
    }
}
