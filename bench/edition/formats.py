"""The edition's small files: PDFs, GIFs and the page head, written byte for byte."""
import os
import struct
import zlib

# The PDFs' text is WinAnsi: the letters and marks it lacks are folded.
CROATIAN_FOLD = str.maketrans({'č': 'c', 'ć': 'c', 'đ': 'dj', 'Č': 'C', 'Ć': 'C', 'Đ': 'Dj',
                               '„': '"', '“': '"', '”': '"', '–': '-', '—': '-',
                               '…': '...'})


def pdf_text(s):
    s = s.translate(CROATIAN_FOLD)
    b = s.encode('cp1252', errors='replace')
    out = []
    for ch in b:
        if ch in (0x28, 0x29, 0x5c):
            out.append('\\' + chr(ch))
        elif ch < 32 or ch > 126:
            out.append('\\%03o' % ch)
        else:
            out.append(chr(ch))
    return '(' + ''.join(out) + ')'


def make_pdf(pages, compress=True, title=None):
    """pages: list of lists of text lines.  A valid PDF 1.4 with Helvetica text."""
    objs = {}
    n_pages = len(pages)
    font_id = 3
    next_id = 4
    kids = []
    for lines in pages:
        content = ['BT /F1 9 Tf 11 TL 50 800 Td']
        for ln in lines:
            content.append(pdf_text(ln) + " '")
        content.append('ET')
        raw = '\n'.join(content).encode('latin-1')
        if compress:
            data = zlib.compress(raw, 6)
            stream = ((b'<< /Length %d /Filter /FlateDecode >>\nstream\n' % len(data)) + data +
                      b'\nendstream')
        else:
            stream = (b'<< /Length %d >>\nstream\n' % len(raw)) + raw + b'\nendstream'
        page_id, cont_id = next_id, next_id + 1
        next_id += 2
        objs[page_id] = (b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] '
                         b'/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>' % cont_id)
        objs[cont_id] = stream
        kids.append(page_id)
    objs[1] = b'<< /Type /Catalog /Pages 2 0 R >>'
    objs[2] = (b'<< /Type /Pages /Kids [' + b' '.join(b'%d 0 R' % k for k in kids) +
               b'] /Count %d >>' % n_pages)
    objs[font_id] = (b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica '
                     b'/Encoding /WinAnsiEncoding >>')
    info = b''
    if title:
        objs[next_id] = (b'<< /Title ' + pdf_text(title).encode('latin-1') +
                         b' /Producer (make_edition) >>')
        info = b' /Info %d 0 R' % next_id
        next_id += 1
    out = bytearray(b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n')
    offsets = [0] * next_id
    for i in range(1, next_id):
        offsets[i] = len(out)
        out += b'%d 0 obj\n' % i + objs[i] + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n' % next_id
    out += b'0000000000 65535 f \n'
    for i in range(1, next_id):
        out += b'%010d 00000 n \n' % offsets[i]
    out += (b'trailer\n<< /Size %d /Root 1 0 R%s >>\nstartxref\n%d\n%%%%EOF\n' %
            (next_id, info, xref))
    return bytes(out)


def wrap(text, width=95):
    lines, cur, ln = [], [], 0
    for w in text.split(' '):
        if ln + len(w) + 1 > width and cur:
            lines.append(' '.join(cur))
            cur, ln = [], 0
        cur.append(w)
        ln += len(w) + 1
    if cur:
        lines.append(' '.join(cur))
    return lines


def make_gif(w, h, rgb):
    """A valid uncompressed-looking GIF89a of one colour (LZW with min code size 2)."""
    # palette of 4 colours, all pixels index 0; LZW: emit clear, then literal 0s, resetting often
    pal = bytes(rgb) + b'\xff\xff\xff' + b'\x00\x00\x00' + b'\x80\x80\x80'
    codes = []
    npx = w * h
    clear, eoi = 4, 5
    # send clear code every 2 literals so the code size stays 3 bits (simple and valid)
    for i in range(npx):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(0)
    codes.append(eoi)
    bits, nbits, data = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xff)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xff)
    blocks = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return (b'GIF89a' + struct.pack('<HH', w, h) + b'\xf1\x00\x00' + pal +
            b',' + struct.pack('<HHHH', 0, 0, w, h) + b'\x00' + b'\x02' + bytes(blocks) + b'\x00;')


PAGE_HEAD = ('<!DOCTYPE html>\n<html lang="hr">\n<head>\n<meta charset="utf-8">\n{title}'
             '<link rel="stylesheet" href="../default.css">\n</head>\n<body>\n')


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)

