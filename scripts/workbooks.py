"""Import templates and test workbooks as Excel 97-2003 (.xls) files.

Run through scripts/make-workbooks. Numbers are written as numbers, dates as
date cells, so that the workbooks hold what a shop's spreadsheet holds."""
import datetime
import os
import sys

import xlwt

HEADING = xlwt.easyxf('font: bold on; pattern: pattern solid, fore_colour gray25')
DATE = xlwt.easyxf(num_format_str='dd mm yyyy')

TEMPLATES = {
    'DataKaryawan.xls': ['NO', 'NIK', 'NoKTP', 'Nama', 'Jenis Kelamin', 'Alamat', 'Tempat Lahir',
                         'Tanggal Lahir', 'Telp', 'GolDarah', 'Kategori', 'TglMasuk', 'Aktif'],
    'DataPelanggan.xls': ['NoKTP', 'Nama Pelanggan', 'Jenis Kelamin', 'Alamat', 'Telp', 'Pekerjaan',
                          'Max Piutang', 'Member', 'Diskon(%)'],
    'DataSuplier.xls': ['nama', 'alamat', 'penanggungjawab', 'hppenanggungjawab', 'telp', 'fax',
                        'maxhutang'],
    'DataKategori.xls': ['Kode Kategori', 'Kategori', 'Jenis Transaksi'],
    'DataSatuan.xls': ['Kode', 'Satuan'],
    'DataMerk.xls': ['Merk'],
    'DataTipe.xls': ['Tipe'],
    'DataBarang.xls': ['Kode Barang', 'Barcode', 'Nama Barang', 'Memo', 'Jenis Transaksi',
                       'Harga Pokok', 'Harga Jual', 'Berpajak', 'Multi Satuan', 'Konsinyasi', 'Tutup',
                       'Kode Kategori', 'Tipe', 'Merk', 'Kode Satuan'],
    'DataStokAwal.xls': ['Kode Barang', 'TempatWadah', 'Jumlah Ada', 'Harga Pokok', 'Memo'],
}

D = datetime.date
N = None  # an empty cell

# Test workbooks: file -> sheets -> rows (the first row holds the headings).
WORKBOOKS = {
    'karyawan.xls': {'Sheet1': [
        TEMPLATES['DataKaryawan.xls'],
        [1, 19870512, 3201234567890123, "Siti Nur'aini", 'Perempuan', 'Jl. Merdeka No. 5 \\ Blok C',
         'Bandung', D(1987, 5, 12), 81234567890, 'O', 'Staff', D(2020, 1, 2), 1],
        [2, 'K-002', '3273010101900002', 'Budi "Bubu" Santoso', 'Laki-laki', 'Gg. Kenari, RT 03/RW 07',
         'Surabaya', D(1990, 1, 1), '0812-3456-7890', 'AB', 'Kasir', D(2021, 3, 4), 1],
        [],
        [3, 'K-003', N, 'Ayu Ningsih', N, 'Desa Sukamaju', 'Yogyakarta', N, N, 'A', N, N, 0],
    ]},
    # Headings in another order, and a column the import does not know.
    'pelanggan.xls': {'Sheet1': [
        ['Member', 'Nama Pelanggan', 'noktp', 'Catatan', 'Jenis Kelamin', 'Alamat', 'Telp', 'Pekerjaan',
         'Max Piutang', 'Diskon(%)'],
        [1, 'Toko Sumber Rezeki', 3201234567890123, 'abaikan', 'Laki-laki', 'Jl. Pasar Baru \\ 12',
         2112345678, 'Pedagang', 1500000, 2.5],
        [0, "Ibu Wati 'Warung'", '3273010101900002', N, 'Perempuan', 'Gg. "Melati"', '022-7654321',
         'Ibu rumah tangga', 0, 0],
    ]},
    'suplier.xls': {'Sheet1': [
        TEMPLATES['DataSuplier.xls'],
        ['CV Maju Jaya', 'Jl. Industri 7', 'Pak Darto', 81311112222, '021-555', '021-556', 25000000],
        ["PT O'Brien \\ Sons", 'Kawasan "Berikat" Blok A', 'Bu Rina', '0813-0000-1111', 215550000, N, N],
    ]},
    'kategori.xls': {'Sheet1': [
        TEMPLATES['DataKategori.xls'],
        [101, 'Makanan & Minuman', 'Barang'],
        ['JS-01', 'Servis "Kilat"', 'Jasa'],
        ['OB\\1', "Obat O'Brien", 'Barang'],
    ]},
    'satuan.xls': {'Sheet1': [
        TEMPLATES['DataSatuan.xls'],
        ['PCS', 'Pieces'],
        ['BOX', "Kotak 'isi 12'"],
        [12, 'Lusin "12" \\ pak'],
    ]},
    'merk.xls': {'Sheet1': [
        TEMPLATES['DataMerk.xls'], ['Indofood'], ["O'Neil"], ['Indofood'], ['C:\\Merk'],
    ]},
    'tipe.xls': {'Sheet1': [
        TEMPLATES['DataTipe.xls'], ['Reguler'], ['Ukuran "Jumbo"'], ['Reguler'], ['Promo \\ 2026'],
    ]},
    'barang.xls': {'Sheet1': [
        TEMPLATES['DataBarang.xls'],
        [1001, 8991234567890, 'Kopi "Kapal" Api', 'Sachet \\ 25g', 'Barang', 12500, 15000.5, 1, 0, 0, 0,
         'MKN', N, 'Indofood', 'PCS'],
        ['BRG-002', '0089686010947', "Teh O'Sosro", N, 'Barang', 3000, 4500, 0, 1, 0, 0,
         'MKN', 'Reguler', N, 'PCS'],
        ['JS-1', N, 'Servis Kipas', 'Ganti dinamo', 'Jasa', 0, 50000, 0, 0, 0, 0, 'JSA', N, N, 'PCS'],
    ]},
    'stokawal.xls': {'Sheet1': [
        TEMPLATES['DataStokAwal.xls'],
        ['BRG-002', 'Etalase', 10, 3000, "awal 'rak 1'"],
        [1001, 'Gudang \\ Belakang', 2.5, 12500, 'kardus "besar"'],
        ['BRG-002', 'Gudang \\ Belakang', 4, 3100, N],
    ]},
    # The same item and place twice: the later row is the line.
    'stokawal_ganda.xls': {'Sheet1': [
        TEMPLATES['DataStokAwal.xls'],
        ['BRG-002', 'Etalase', 10, 3000, 'pertama'],
        ['BRG-002', 'Etalase', 7, 3200, 'kedua'],
    ]},
    # Workbooks with a failing row in the middle.
    'barang_angka.xls': {'Sheet1': [
        TEMPLATES['DataBarang.xls'],
        ['G-1', N, 'Gula 1kg', N, 'Barang', 14000, 16000, 0, 0, 0, 0, 'MKN', N, N, 'PCS'],
        ['G-2', N, 'Gula 2kg', N, 'Barang', 'dua ribu', 30000, 0, 0, 0, 0, 'MKN', N, N, 'PCS'],
        ['G-3', N, 'Gula 5kg', N, 'Barang', 70000, 75000, 0, 0, 0, 0, 'MKN', N, N, 'PCS'],
    ]},
    'barang_merk.xls': {'Sheet1': [
        TEMPLATES['DataBarang.xls'],
        ['M-1', N, 'Mie Goreng', N, 'Barang', 2500, 3000, 0, 0, 0, 0, 'MKN', N, 'Indofood', 'PCS'],
        ['M-2', N, 'Mie Kuah', N, 'Barang', 2500, 3000, 0, 0, 0, 0, 'MKN', N, 'TidakAda', 'PCS'],
        ['M-3', N, 'Mie Rebus', N, 'Barang', 2500, 3000, 0, 0, 0, 0, 'MKN', N, 'Indofood', 'PCS'],
    ]},
    'kategori_gagal.xls': {'Sheet1': [
        TEMPLATES['DataKategori.xls'],
        ['K1', 'Minuman', 'Barang'],
        ['K2', 'Rokok', 'Barangg'],
        ['K3', 'Sabun', 'Barang'],
    ]},
    'barang_tanpakolom.xls': {'Sheet1': [
        [h for h in TEMPLATES['DataBarang.xls'] if h not in ('Harga Jual', 'Merk')],
        ['T-1', N, 'Tanpa Harga', N, 'Barang', 1000, 0, 0, 0, 0, 'MKN', N, 'PCS'],
    ]},
    'kosong.xls': {'Sheet1': [TEMPLATES['DataMerk.xls']], 'Sheet2': []},
    'stokawal_kode.xls': {'Sheet1': [
        TEMPLATES['DataStokAwal.xls'],
        ['BRG-002', 'Etalase', 10, 3000, N],
        ['XX-1', 'Etalase', 1, 100, N],
        [1001, 'Etalase', 2, 12500, N],
        [77, 'Etalase', 1, 100, N],
    ]},
    'stokawal_tempat.xls': {'Sheet1': [
        TEMPLATES['DataStokAwal.xls'],
        ['BRG-002', 'Etalase', 10, 3000, N],
        [1001, 'Rak Hilang', 2, 12500, N],
    ]},
    # Enough names that the shared strings go on over several records,
    # strings cut at a record's end among them.
    'merk_banyak.xls': {'Sheet1': [TEMPLATES['DataMerk.xls']] + [
        ['Merk %04d %s' % (i, 'Nusantara' if i % 2 else '\u8336\u0105\u0119\u0142 Timur')] for i in range(1, 801)]},
}


def write(path, sheets):
    book = xlwt.Workbook(encoding='utf-8')
    for name, rows in sheets.items():
        sheet = book.add_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is None:
                    continue
                if r == 0:
                    sheet.write(r, c, value, HEADING)
                    sheet.col(c).width = max(10, len(str(value)) + 4) * 256
                elif isinstance(value, datetime.date):
                    sheet.write(r, c, value, DATE)
                else:
                    sheet.write(r, c, value)
    book.save(path)


def bench(path, rows):
    write(path, {'Sheet1': [TEMPLATES['DataBarang.xls']] + [
        ['BN%05d' % i, 8990000000000 + i, 'Barang bench %d' % i, 'memo %d' % i, 'Barang',
         1000 + i, 1500 + i, i % 2, 0, 0, 0, 'MKN', 'Reguler', 'Indofood', 'PCS']
        for i in range(1, rows + 1)]})


def bench_wide(path, rows, columns):
    """A large sheet: texts of their own and repeated, fractions and whole numbers."""
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Sheet1')
    for c in range(columns):
        sheet.write(0, c, 'Kolom %d' % (c + 1))
    for r in range(1, rows + 1):
        row = sheet.row(r)
        for c in range(columns):
            kind = c % 4
            if kind == 0:
                row.write(c, 'Barang %d kolom %d' % (r, c))
            elif kind == 1:
                row.write(c, 'Kategori %d' % (r % 100))
            elif kind == 2:
                row.write(c, r + c / 8.0 + 0.01)
            else:
                row.write(c, r * 100 + c)
        if r % 1000 == 0:
            sheet.flush_row_data()
    book.save(path)


def main():
    here = sys.argv[1]
    if len(sys.argv) > 2 and sys.argv[2] == '--bench':
        bench(sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 10000)
        return
    if len(sys.argv) > 2 and sys.argv[2] == '--bench-wide':
        bench_wide(sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return
    for name, headings in TEMPLATES.items():
        write(os.path.join(here, 'doc', name), {'Sheet1': [headings]})
    folder = os.path.join(here, 'tests', 'master', 'workbooks')
    os.makedirs(folder, exist_ok=True)
    for name, sheets in WORKBOOKS.items():
        write(os.path.join(folder, name), sheets)


main()
