#include "ReportTestSupport.h"

#include "ReportLayout.h"
#include "ReportPreRenderer.h"

#include "ArDecimal.h"

#include <QBuffer>
#include <QDateTime>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

TRenderedReport renderXml(const QByteArray &xml, const TReportData &data, const QString &folder)
{
    return RenderReport(TReportLayout::parse(xml, folder), data);
}

QStringList pageLines(const TRenderedPage &page)
{
    QStringList out;
    for (const TReportItem &item : page.items) {
        if (const auto *t = std::get_if<TReportTextItem>(&item))
            out += t->lines;
    }
    return out;
}

QString pageText(const TRenderedPage &page)
{
    return pageLines(page).join(u'\n');
}

const TReportTextItem *findText(const TRenderedPage &page, const QString &text)
{
    for (const TReportItem &item : page.items) {
        if (const auto *t = std::get_if<TReportTextItem>(&item)) {
            if (t->lines.join(u'\n').contains(text))
                return t;
        }
    }
    return nullptr;
}

QString runTool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 did not run").arg(program)), __FILE__, __LINE__);
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf, int page)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

namespace {

struct Entry
{
    QString name;
    quint16 method = 0;
    quint32 compressed = 0, size = 0, offset = 0;
};

QList<Entry> entries(const QByteArray &zip)
{
    QList<Entry> out;
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        return out;
    const uchar *d = reinterpret_cast<const uchar *>(zip.constData());
    const quint16 count = qFromLittleEndian<quint16>(d + end + 10);
    qsizetype pos = qFromLittleEndian<quint32>(d + end + 16);
    for (int i = 0; i < count && pos + 46 <= zip.size(); ++i) {
        Entry e;
        e.method = qFromLittleEndian<quint16>(d + pos + 10);
        e.compressed = qFromLittleEndian<quint32>(d + pos + 20);
        e.size = qFromLittleEndian<quint32>(d + pos + 24);
        const quint16 nameLength = qFromLittleEndian<quint16>(d + pos + 28);
        const quint16 extra = qFromLittleEndian<quint16>(d + pos + 30);
        const quint16 comment = qFromLittleEndian<quint16>(d + pos + 32);
        e.offset = qFromLittleEndian<quint32>(d + pos + 42);
        e.name = QString::fromUtf8(zip.mid(pos + 46, nameLength));
        out.append(e);
        pos += 46 + nameLength + extra + comment;
    }
    return out;
}

} // namespace

QStringList zipNames(const QString &archive)
{
    QFile f(archive);
    QStringList out;
    if (f.open(QIODevice::ReadOnly)) {
        for (const Entry &e : entries(f.readAll()))
            out.append(e.name);
    }
    return out;
}

QByteArray zipEntry(const QString &archive, const QString &name)
{
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    const uchar *d = reinterpret_cast<const uchar *>(zip.constData());
    for (const Entry &e : entries(zip)) {
        if (e.name != name)
            continue;
        const qsizetype start = e.offset + 30 + qFromLittleEndian<quint16>(d + e.offset + 26)
                                + qFromLittleEndian<quint16>(d + e.offset + 28);
        const QByteArray raw = zip.mid(start, e.compressed);
        if (e.method == 0)
            return raw;
        QByteArray out(qsizetype(e.size), '\0');
        z_stream s{};
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        s.avail_in = uInt(raw.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        return rc == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

QVariant dec(const char *text)
{
    return QVariant::fromValue(TDecimal::fromString(QString::fromLatin1(text)));
}

QByteArray pictureBytes(const char *format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

ReceiptFixture::ReceiptFixture()
    : m_nota(std::make_unique<TMemoryDataSource>(
          QStringList{QStringLiteral("nonota"), QStringLiteral("tanggal"), QStringLiteral("namabarang"),
                      QStringLiteral("qty"), QStringLiteral("hargajual"), QStringLiteral("subtotal"),
                      QStringLiteral("total"), QStringLiteral("bayar"), QStringLiteral("kembali")})),
      m_company(std::make_unique<TMemoryDataSource>(
          QStringList{QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan")},
          QList<QVariantList>{{QStringLiteral("Toko Sinar Jaya"), QStringLiteral("Jl. Merdeka 17, Bandung")}}))
{
    const QDateTime when(QDate(2019, 7, 19), QTime(14, 5, 9));
    const QStringList names = itemNames();
    const char *qty[] = {"5", "1", "3"};
    const char *price[] = {"3500", "72000", "4500"};
    const char *subtotal[] = {"17500", "72000", "13500"};
    for (int i = 0; i < 3; ++i) {
        m_nota->addRow({QStringLiteral("PST.JP201907190004"), when, names[i], dec(qty[i]), dec(price[i]),
                        dec(subtotal[i]), dec("103000"), dec("110000"), dec("7000")});
    }
    data.setMain(QStringLiteral("Nota"), m_nota.get());
    data.addDataset(QStringLiteral("Company"), m_company.get());
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("Toko Sinar Jaya"));
}

QStringList ReceiptFixture::itemNames()
{
    return {QStringLiteral("Indomie Goreng"), QStringLiteral("Beras Pandan Wangi Premium Kemasan 5 Kg"),
            QStringLiteral("Teh Botol Sosro")};
}

QByteArray ReceiptFixture::layout(double paperWidth)
{
    const double w = paperWidth - 4;
    QString xml = QStringLiteral(R"(<report font="DejaVu Sans Mono" font-size="8">
  <page roll="true" width="%1" margin="2"/>
  <title height="17">
    <text width="%2" height="4" align="center" bold="true">[NamaPerusahaan]</text>
    <text top="4" width="%2" height="4" align="center">[Company.AlamatPerusahaan]</text>
    <text top="9" width="%2" height="4">[Nota.nonota]</text>
    <text top="9" width="%2" height="4" align="right" format="dd/mm/yyyy hh:nn">[Nota.tanggal]</text>
    <line top="15" width="%2"/>
  </title>
  <masterdata dataset="Nota" height="8">
    <text width="%2" height="4" grow="true">[Nota.namabarang]</text>
    <text top="4" width="%3" height="4" format="n0">[Nota.qty] x [Nota.hargajual]</text>
    <text left="%3" top="4" width="%3" height="4" align="right" format="n0">[Nota.subtotal]</text>
  </masterdata>
  <summary height="14">
    <line width="%2"/>
    <text top="1" width="%3" height="4">Total</text>
    <text left="%3" top="1" width="%3" height="4" align="right" format="n0">[Nota.total]</text>
    <text top="5" width="%3" height="4">Bayar</text>
    <text left="%3" top="5" width="%3" height="4" align="right" format="n0">[Nota.bayar]</text>
    <text top="9" width="%3" height="4">Kembali</text>
    <text left="%3" top="9" width="%3" height="4" align="right" format="n0">[Nota.kembali]</text>
  </summary>
</report>)")
                      .arg(paperWidth)
                      .arg(w)
                      .arg(w / 2);
    return xml.toUtf8();
}

ListFixture::ListFixture(int rows)
    : m_items(std::make_unique<TMemoryDataSource>(
          QStringList{QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("harga")}))
{
    for (int i = 1; i <= rows; ++i) {
        m_items->addRow({QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Barang nomor %1").arg(i),
                         QVariant::fromValue(TDecimal(1000 * i))});
    }
    data.setMain(QStringLiteral("Barang"), m_items.get());
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("Toko Sinar Jaya"));
}

QByteArray ListFixture::layout()
{
    return QByteArrayLiteral(R"(<report font-size="9">
  <page size="A5" margin="10"/>
  <title height="12">
    <text width="128" height="6" font-size="12" bold="true">[NamaPerusahaan]</text>
    <text top="6" width="128" height="5">Daftar Barang</text>
  </title>
  <pageheader height="7">
    <text width="10" height="5" bold="true">No</text>
    <text left="10" width="20" height="5" bold="true">Kode</text>
    <text left="30" width="68" height="5" bold="true">Nama Barang</text>
    <text left="98" width="30" height="5" bold="true" align="right">Harga</text>
    <line top="6" width="128"/>
  </pageheader>
  <masterdata height="5">
    <text width="10" height="5">[Line]</text>
    <text left="10" width="20" height="5">[Barang.kode]</text>
    <text left="30" width="68" height="5">[Barang.nama]</text>
    <text left="98" width="30" height="5" align="right" format="n0">[Barang.harga]</text>
  </masterdata>
  <summary height="10">
    <text width="60" height="5">Jumlah [COUNT(Barang)] barang</text>
    <text left="68" width="60" height="5" align="right" format="n0">Total [SUM(Barang.harga)]</text>
  </summary>
  <pagefooter height="6">
    <text width="60" height="5">Halaman [Page] dari [TotalPages]</text>
    <text left="68" width="60" height="5" align="right" format="n0">Subtotal [SUM(Barang.harga)]</text>
  </pagefooter>
</report>)");
}
