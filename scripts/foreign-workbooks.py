"""Test workbooks written by other spreadsheet programs (gnumeric's ssconvert,
LibreOffice headless), as shops' files come: a text cell holding "" (a blank
memo) and the dual "Excel 97/2000/XP & 5.0/95" format. Run through
scripts/make-foreign-workbooks; the .xls files are checked in."""
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

ITEM = ['Kode Barang', 'Barcode', 'Nama Barang', 'Memo', 'Jenis Transaksi', 'Harga Pokok', 'Harga Jual',
        'Berpajak', 'Multi Satuan', 'Konsinyasi', 'Tutup', 'Kode Kategori', 'Tipe', 'Merk', 'Kode Satuan']
E = ''  # a text cell holding "" (not an empty cell)
N = None  # an empty cell

ROWS = [
    ITEM,
    ['K-001', 8991234567890, 'Kopi Tubruk', E, 'Barang', 12500, 15000, 1, 0, 0, 0, 'MKN', E, 'Indofood', 'PCS'],
    ['0123', '0089686010947', 'Teh Melati', 'rak 2', 'Barang', 3000, 4500.5, 0, 0, 0, 0, 'MKN', N, N, 'PCS'],
    ['K-003', N, '☕ Kopi 茶 Hijau ąęł şğ', E, 'Barang', 7000, 9000, 0, 0, 0, 0, 'MKN', E, E, 'PCS'],
]

# Enough names that the shared strings go on over several records, some of
# them in 16-bit characters, every third memo blank.
LONG = [ITEM] + [
    ['P%04d' % i, 8990000000000 + i, ('Kopi Luwak %d' if i % 2 else 'Teh \u8336 %d ąęł') % i, E if i % 3 == 0 else 'memo %d' % i,
     'Barang', 1000 + i, 1500 + i, i % 2, 0, 0, 0, 'MKN', E, E, 'PCS']
    for i in range(1, 301)]

# file -> (ssconvert exporter or 'libreoffice', rows)
WORKBOOKS = {
    'libreoffice_memokosong.xls': ('libreoffice', ROWS),
    'gnumeric_memokosong.xls': ('Gnumeric_Excel:excel_biff8', ROWS),
    'gnumeric_ganda.xls': ('Gnumeric_Excel:excel_dsf', ROWS),
    'gnumeric_panjang.xls': ('Gnumeric_Excel:excel_biff8', LONG),
}


def cell(r, c, value):
    if value is None:
        return ''
    if isinstance(value, (int, float)):
        return '<gnm:Cell Row="%d" Col="%d" ValueType="40">%r</gnm:Cell>' % (r, c, value)
    return '<gnm:Cell Row="%d" Col="%d" ValueType="60">%s</gnm:Cell>' % (r, c, escape(value))


def gnumeric(rows):
    cells = ''.join(cell(r, c, v) for r, row in enumerate(rows) for c, v in enumerate(row))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            '<gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName></gnm:SheetNameIndex>'
            '<gnm:Sheets><gnm:Sheet><gnm:Name>Sheet1</gnm:Name>'
            '<gnm:MaxCol>%d</gnm:MaxCol><gnm:MaxRow>%d</gnm:MaxRow><gnm:Cells>%s</gnm:Cells>'
            '</gnm:Sheet></gnm:Sheets></gnm:Workbook>\n' % (len(rows[0]) - 1, len(rows) - 1, cells))


def fods(rows):
    def cell(value):
        if value is None:
            return '<table:table-cell/>'
        if isinstance(value, (int, float)):
            return ('<table:table-cell office:value-type="float" office:value="%r"><text:p>%r</text:p>'
                    '</table:table-cell>' % (value, value))
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                % escape(value))
    body = ''.join('<table:table-row>%s</table:table-row>' % ''.join(cell(v) for v in row) for row in rows)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet>'
            '<table:table table:name="Sheet1">%s</table:table></office:spreadsheet></office:body>'
            '</office:document>\n' % body)


def main():
    folder = os.path.join(sys.argv[1], 'tests', 'master', 'workbooks')
    with tempfile.TemporaryDirectory() as tmp:
        for name, (exporter, rows) in WORKBOOKS.items():
            if exporter == 'libreoffice':
                base = os.path.splitext(name)[0]
                source = os.path.join(tmp, base + '.fods')
                with open(source, 'w', encoding='utf-8') as f:
                    f.write(fods(rows))
                subprocess.run(['soffice', '-env:UserInstallation=file://' + tmp + '/profile', '--headless',
                                '--convert-to', 'xls:MS Excel 97', '--outdir', folder, source], check=True)
                continue
            source = os.path.join(tmp, name + '.gnumeric')
            with open(source, 'w', encoding='utf-8') as f:
                f.write(gnumeric(rows))
            subprocess.run(['ssconvert', '-T', exporter, source, os.path.join(folder, name)], check=True)


main()
