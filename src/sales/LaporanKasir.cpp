/*
 * Builds the SQL text of the three cashier reports from one filter. Each query keeps the rows
 * whose own timestamp column falls, by calendar date, within dari to sampai inclusive, and adds an
 * AND on the employee id only when a cashier is chosen. The two sales reports count only rows of
 * jual with dari=1. The item kind filter applies only to the per-item sales report.
 */
#include "LaporanKasir.h"

namespace {

// Returns empty text when no cashier is chosen, so the WHERE keeps just the range. Otherwise the
// text begins with its own " AND " so it can follow rentang directly.
TSqlText kasir(const TFilterLaporanKasir &f, const TSqlText &kolom)
{
    if (f.idkaryawan.isNull())
        return TSqlText("");
    return SqlFormat(" AND %1=%2", {kolom, SqlInt(f.idkaryawan.toLongLong())});
}

// DATE() drops the time, so a row stamped 23:59 on sampai still falls inside the range.
TSqlText rentang(const TFilterLaporanKasir &f, const TSqlText &kolom)
{
    return SqlFormat("DATE(%1) BETWEEN %2 AND %3", {kolom, SqlDate(f.dari), SqlDate(f.sampai)});
}

} // namespace

TSqlText SqlLaporanShiftKasir(const TFilterLaporanKasir &f)
{
    // The cashier by the closing user's employee record.
    return SqlFormat(
        "SELECT l.*, kry.nama kasir, ud.nama namadiberi FROM lapkasir l "
        "LEFT JOIN user u ON u.iduser=l.iduser LEFT JOIN karyawan kry ON kry.idkaryawan=u.idkaryawan "
        "LEFT JOIN user ud ON ud.iduser=l.userdiberi WHERE %1%2 ORDER BY l.tanggal, l.id",
        {rentang(f, TSqlText("l.tanggal")), kasir(f, TSqlText("u.idkaryawan"))});
}

TSqlText SqlLaporanPenjualanKasir(const TFilterLaporanKasir &f)
{
    // Filters the kind through the LEFT JOIN on barang. When a kind is chosen, a line whose item
    // row is missing has b.grup NULL, so the comparison fails and the line drops out.
    const TSqlText grup = f.grup.isEmpty() ? TSqlText("") : SqlFormat(" AND b.grup=%1", {SqlStr(f.grup)});
    return SqlFormat(
        "SELECT jd.kodebarang, b.kode, jd.namabarang, jd.idsatuan, s.satuan, j.idkaryawan, kry.nama namakasir, "
        "SUM(jd.qty) jumlah, SUM(jd.qty*(jd.hargajual-jd.disknominal-jd.disknilai-jd.diskabcnominal)) total "
        "FROM jualdetail jd JOIN jual j ON j.nonota=jd.nonota LEFT JOIN karyawan kry ON kry.idkaryawan=j.idkaryawan "
        "LEFT JOIN satuan s ON s.idsatuan=jd.idsatuan LEFT JOIN barang b ON b.kodebarang=jd.kodebarang "
        "WHERE j.dari=1 AND %1%2%3 GROUP BY j.idkaryawan, jd.kodebarang, jd.idsatuan "
        "ORDER BY kry.nama, j.idkaryawan, jd.namabarang",
        {rentang(f, TSqlText("j.tanggal")), kasir(f, TSqlText("j.idkaryawan")), grup});
}

TSqlText SqlLaporanTransaksiKasir(const TFilterLaporanKasir &f)
{
    return SqlFormat(
        "SELECT j.nonota, j.tanggal, j.idkaryawan, kry.nama namakasir, pl.nama namapelanggan, j.jenisbayar, "
        "j.subtotal-j.disknominal-j.disknilai+j.pajaknominal-j.diskabcnominal total, jb.jenisbayar jjenisbayar "
        "FROM jual j LEFT JOIN karyawan kry ON kry.idkaryawan=j.idkaryawan "
        "LEFT JOIN pelanggan pl ON pl.idpelanggan=j.idpelanggan "
        "LEFT JOIN jenisbayar jb ON jb.idjenisbayar=j.idjenisbayar WHERE j.dari=1 AND %1%2 "
        "ORDER BY j.tanggal, j.nonota",
        {rentang(f, TSqlText("j.tanggal")), kasir(f, TSqlText("j.idkaryawan"))});
}
