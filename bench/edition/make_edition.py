#!/usr/bin/env python3
"""make_edition.py: a deterministic full-size benchmark edition (a disc tree, unsealed).

The same seed always gives the same edition. The text comes from Debian's hunspell-hr
dictionary (its stems expanded through the .aff rules) and the stop-word list beside this
script; the search data (rv.od, rvt.od, rvs.od, rvut.od) is written by disctool from the pages,
as a publisher's disc is.

Output under --out DIR, the disc root:
  Lumora/HTML/<first char>/<number>.html   revelation pages, UTF-8, <title> (about 2 % have none)
  rv.od, rvt.od                            disctool index: the word index and the titles
  rvs.od                                   disctool stopwords: the ~150 most frequent index
                                           words and the stop words
  rvut.od                                  the numbers of the untitled pages (only digested)
  Lumora/HTML/themen.tab                   ~300 themes, 4 TAB fields, UTF-8, CR LF
  Lumora/data.zip                          one tiny PDF per revelation, named by its number
  Lumora/All Proclamations.pdf             all texts as one PDF
  the other important files the verification digests (small PDFs, GIFs, CSS, HTML,
                                           Docs/untranslated)
  bench/edition_stats.json, bench/queries.txt, bench/md5_sample.txt (facts for the benchmarks)

Pages never put word characters on both sides of a tag, so the words the generator counts are
those disctool indexes; the run fails if the two disagree.

Example:  python3 bench/edition/make_edition.py --seed 1 --revelations 9000 --out ../bench-edition
"""
import argparse
import array
import collections
import html
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import facts
import formats
import hunspell
from language import Language
from words import MIN_WORD_UNITS, is_word_char, upper_simple, utf16_key

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DISCTOOL = os.path.join(HERE, '..', '..', 'build', 'normal', 'bin', 'disctool')
DEFAULT_STOPWORDS = os.path.join(HERE, 'stopwords.txt')


def load_stopwords(path):
    """A word list, one word a line, or a JSON file with an "hr" list."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    if path.endswith('.json'):
        return json.loads(text)['hr']
    return [w.strip() for w in text.splitlines() if w.strip()]


def revelation_numbers(rng, count):
    """0001..count, now and then with an a (and b) variant, in code-unit order."""
    numbers = []
    for n in range(1, count + 1):
        s = '%04d' % n
        numbers.append(s)
        if rng.random() < 0.03:
            numbers.append(s + 'a')
            if rng.random() < 0.33:
                numbers.append(s + 'b')
    numbers.sort(key=utf16_key)
    return numbers


def word_pattern(lang, affixes):
    """The indexer's word-character class, exact for every character that can occur."""
    alphabet = set(' ,.;:?!…„“–0123456789\u00a0')
    for w in lang.stop:
        alphabet.update(w)
    for w in lang.lemmas:
        alphabet.update(w)
        alphabet.update(w.upper())
    for _kind, _cross, rl in affixes.rules.values():
        for _strip, add, _rx in rl:
            alphabet.update(add)
            alphabet.update(add.upper())
    word_chars = sorted(c for c in alphabet if is_word_char(c))
    return re.compile('[' + ''.join(re.escape(c) for c in word_chars) + ']+')


def page_paragraphs(rng, lang, target):
    paras, count = [], 0
    while count < target:
        sents = []
        for _ in range(rng.randint(2, 7)):
            n = rng.randint(4, 22)
            if count + n > target:
                n = max(3, target - count)
            sents.append(lang.sentence(n))
            count += n
            if count >= target:
                break
        paras.append(' '.join(sents))
    return paras


def page_html(title, paras, use_refs):
    def enc(s):
        s = html.escape(s, quote=False)
        if use_refs:
            s = s.replace('č', '&#269;').replace('ž', '&zcaron;').replace('Š', '&#x160;')
        return s
    parts = [formats.PAGE_HEAD.format(title=('<title>%s</title>\n' % enc(title)) if title else '')]
    if title:
        parts.append('<h1>%s</h1>\n' % enc(title))
    for p in paras:
        parts.append('<p>%s</p>\n' % enc(p))
    parts.append('</body>\n</html>\n')
    return ''.join(parts).encode('utf-8')


class Pages:
    """Writes the revelation pages and counts their index words as the indexer does."""

    def __init__(self, word_re):
        self.word_re = word_re
        self.postings = collections.defaultdict(lambda: array.array('H'))
        self.token_freq = collections.Counter()
        self.titles = {}
        self.tokens = 0
        self.pages_with_refs = 0

    def add(self, index, number, title, paras, use_refs, path):
        # the indexer reads the title twice: <title> and <h1>
        text = (title + '\n' if title else '') * 2 + '\n'.join(paras)
        toks = self.word_re.findall(text)
        self.tokens += len(toks)
        seen = set()
        for t in toks:
            u = upper_simple(t)
            if len(u) >= MIN_WORD_UNITS:
                self.token_freq[u] += 1
                if u not in seen:
                    seen.add(u)
                    self.postings[u].append(index)
        if title:
            self.titles[number] = title
        self.pages_with_refs += use_refs
        formats.write_file(path, page_html(title, paras, use_refs))


def run_disctool(disctool, *args):
    done = subprocess.run([disctool, *args], check=True, capture_output=True, text=True)
    return done.stdout


def write_word_list(path, words):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(''.join(w + '\n' for w in words))


def write_search_data(disctool, out, pages, stop_words, untitled):
    """rv.od and rvt.od from the pages, rvs.od and rvut.od from word lists, all by disctool."""
    report = run_disctool(disctool, 'index', out)
    m = re.match(r'(\d+) pages, (\d+) index words, (\d+) titles', report)
    if not m:
        sys.exit('make_edition: cannot read the counts of disctool index: ' + report)
    if int(m.group(2)) != len(pages.postings) or int(m.group(3)) != len(pages.titles):
        sys.exit('make_edition: disctool index found other words than the pages hold: ' + report)
    top = [w for w, _ in sorted(pages.token_freq.items(), key=lambda kv: (-kv[1], kv[0]))[:150]]
    rvs_items = set(top) | {upper_simple(w) for w in stop_words}
    scratch = tempfile.mkdtemp(prefix='make-edition-')
    try:
        write_word_list(os.path.join(scratch, 'stopwords.txt'), sorted(rvs_items, key=utf16_key))
        run_disctool(disctool, 'stopwords', os.path.join(scratch, 'stopwords.txt'), out)
        # rvut.od has the stop-word set's format: disctool writes it beside, then it is moved
        os.mkdir(os.path.join(scratch, 'untitled'))
        write_word_list(os.path.join(scratch, 'untitled.txt'), untitled)
        run_disctool(disctool, 'stopwords', os.path.join(scratch, 'untitled.txt'),
                     os.path.join(scratch, 'untitled'))
        shutil.move(os.path.join(scratch, 'untitled', 'rvs.od'), os.path.join(out, 'rvut.od'))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return rvs_items


def write_themes(rng, lang, html_dir, numbers, count):
    theme_lines, theme_html = [], []
    for t in range(1, count + 1):
        key = '%03d' % t
        tt = lang.title()
        if rng.random() < 0.5:
            tt = upper_simple(tt)
        desc = ' '.join(lang.sentence(rng.randint(6, 18)) for _ in range(rng.randint(1, 3)))
        revs = sorted(rng.sample(numbers, min(len(numbers), rng.randint(3, 60))), key=utf16_key)
        theme_lines.append('\t'.join([key, tt, desc, ' '.join(revs)]))
        theme_html.append('<tr><td>%s</td><td>%s</td><td>%s</td></tr>' % (
            key, html.escape(tt),
            ' '.join('<a href="%s/%s.html">%s</a>' % (r[0], r, r) for r in revs)))
    formats.write_file(os.path.join(html_dir, 'themen.tab'),
                       ('\r\n'.join(theme_lines) + '\r\n').encode('utf-8'))
    head = formats.PAGE_HEAD.format(title='<title>Pregled tema</title>\n')
    formats.write_file(os.path.join(html_dir, 'themes_overview.html'),
                       (head.replace('../default.css', 'default.css') +
                        '<h1>Pregled tema</h1>\n<table>\n' + '\n'.join(theme_html) +
                        '\n</table>\n</body>\n</html>\n').encode('utf-8'))


def write_important_files(rng, lang, out, html_dir, untitled):
    """The other files the verification digests: small and valid."""
    formats.write_file(os.path.join(html_dir, 'default.css'),
                       b'body { font-family: "Times New Roman", serif; margin: 2em; }\n'
                       b'h1 { font-size: 140%; }\n'
                       b'p { text-align: justify; line-height: 1.4; }\n')
    colours = [(0x30, 0x50, 0x90), (0x40, 0x60, 0xa0), (0x50, 0x70, 0xb0), (0xff, 0xff, 0xff),
               (0x30, 0x50, 0x90), (0x40, 0x60, 0xa0), (0x50, 0x70, 0xb0)]
    names = ['bottomleft', 'bottommiddle', 'bottomright', 'spacer', 'topleft', 'topmiddle',
             'topright']
    sizes = [(20, 20), (200, 20), (20, 20), (1, 1), (20, 20), (200, 20), (20, 20)]
    for name, (w, h), col in zip(names, sizes, colours):
        formats.write_file(os.path.join(html_dir, 'IMAGES', name + '.gif'),
                           formats.make_gif(w, h, col))
    docs = os.path.join(out, 'Docs')
    formats.write_file(os.path.join(docs, 'Images', 'rv_top01.gif'),
                       formats.make_gif(300, 60, (0x30, 0x50, 0x90)))
    formats.write_file(os.path.join(docs, 'Images', 'rv_top02.gif'),
                       formats.make_gif(300, 60, (0x50, 0x70, 0xb0)))
    head = formats.PAGE_HEAD.format(title='<title>Pomoć</title>\n')
    formats.write_file(os.path.join(docs, 'index.html'),
                       (head.replace('../default.css', '../Lumora/HTML/default.css') +
                        '<h1>Pomoć</h1>\n' +
                        ''.join('<p>%s</p>\n' % lang.sentence(rng.randint(8, 20))
                                for _ in range(12)) +
                        '<p><img src="Images/rv_top01.gif" alt="">'
                        '<img src="Images/rv_top02.gif" alt=""></p>\n'
                        '</body>\n</html>\n').encode('utf-8'))
    formats.write_file(os.path.join(docs, 'untranslated'),
                       ('\r\n'.join(untitled) + '\r\n').encode('utf-8'))
    formats.write_file(os.path.join(docs, 'Introduction.pdf'),
                       formats.make_pdf([formats.wrap(' '.join(lang.sentence(rng.randint(8, 20))
                                                               for _ in range(40)))[:70]
                                         for _ in range(3)], title='Uvod'))
    formats.write_file(os.path.join(docs, 'OrderForm.HR.pdf'),
                       formats.make_pdf([['Formular za narudzbe', ''] +
                                         formats.wrap(' '.join(lang.sentence(10)
                                                               for _ in range(10)))],
                                        title='Formular za narudzbe'))
    for b in range(1, 12):
        pages = [formats.wrap(' '.join(lang.sentence(rng.randint(8, 20)) for _ in range(45)))[:70]
                 for _ in range(rng.randint(4, 12))]
        formats.write_file(os.path.join(out, 'Lumora', 'Theme Booklets', '%d.pdf' % b),
                           formats.make_pdf(pages, title=lang.title()))


def write_archive(out, numbers, titles):
    """data.zip: one tiny PDF per revelation, named by its number, with fixed time stamps."""
    zp = os.path.join(out, 'Lumora', 'data.zip')
    with zipfile.ZipFile(zp, 'w', compression=zipfile.ZIP_DEFLATED) as z:
        for num in numbers:
            zi = zipfile.ZipInfo(num, date_time=(2011, 1, 1, 0, 0, 0))
            zi.compress_type = zipfile.ZIP_DEFLATED
            zi.external_attr = 0o644 << 16
            z.writestr(zi, formats.make_pdf(
                [['Objava ' + num, '', titles.get(num, 'Jos nije prevedeno')]],
                compress=False, title=titles.get(num)))
    return os.path.getsize(zp)


def write_volume(out, page_texts):
    pages = []
    for num, title, paras in page_texts:
        lines = ['Objava ' + num + (' - ' + title if title else ''), '']
        for p in paras:
            lines.extend(formats.wrap(p))
            lines.append('')
        for i in range(0, len(lines), 70):
            pages.append(lines[i:i + 70])
    vp = os.path.join(out, 'Lumora', 'All Proclamations.pdf')
    formats.write_file(vp, formats.make_pdf(pages, title='Objave'))
    return os.path.getsize(vp)


def parse_arguments():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', required=True, help='disc root to write (created)')
    ap.add_argument('--revelations', type=int, default=9000, help='numbers 0001..N (N <= 9999)')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--disctool', default=DEFAULT_DISCTOOL,
                    help='the disctool that writes the search data (default: the normal build)')
    ap.add_argument('--dic', help="hunspell hr_HR.dic (.aff beside it); default: the file that "
                                  "Debian's package hunspell-hr installed")
    ap.add_argument('--stopwords', default=DEFAULT_STOPWORDS,
                    help='word list (one a line) or JSON with an "hr" list')
    ap.add_argument('--min-words', type=int, default=300)
    ap.add_argument('--max-words', type=int, default=1500)
    ap.add_argument('--themes', type=int, default=300)
    ap.add_argument('--no-zip', action='store_true', help='skip Lumora/data.zip')
    ap.add_argument('--no-volume', action='store_true', help='skip Lumora/All Proclamations.pdf')
    a = ap.parse_args()
    if not 1 <= a.revelations <= 9999:
        ap.error('--revelations must be 1..9999')
    if not os.access(a.disctool, os.X_OK):
        ap.error('no disctool at %s (build it: cmake --build --preset normal)' % a.disctool)
    a.dic = a.dic or hunspell.find_packaged_dic()
    if not a.dic or not os.path.exists(a.dic) or not os.path.exists(a.dic[:-4] + '.aff'):
        ap.error('hunspell dictionary not found: apt-get install hunspell-hr (or pass --dic)')
    return a


def main():
    a = parse_arguments()
    t_start = time.time()
    rng = random.Random(a.seed)
    affixes = hunspell.Affixes(a.dic[:-4] + '.aff')
    stop_words = load_stopwords(a.stopwords)
    lang = Language(rng, hunspell.load_dictionary(a.dic), affixes, stop_words)
    out = a.out
    os.makedirs(out, exist_ok=True)
    html_dir = os.path.join(out, 'Lumora', 'HTML')

    numbers = revelation_numbers(rng, a.revelations)
    pages = Pages(word_pattern(lang, affixes))
    page_texts = []  # kept only for the volume PDF
    for index, num in enumerate(numbers):
        target = int(rng.triangular(a.min_words, a.max_words, 600))
        title = lang.title() if rng.random() >= 0.02 else None
        paras = page_paragraphs(rng, lang, target)
        # about 1 % of the pages write č and ž as character references
        use_refs = rng.random() < 0.01
        pages.add(index, num, title, paras, use_refs, os.path.join(html_dir, num[0], num + '.html'))
        if not a.no_volume:
            page_texts.append((num, title, paras))
    t_pages = time.time()

    untitled = [n for n in numbers if n not in pages.titles]
    rvs_items = write_search_data(a.disctool, out, pages, stop_words, untitled)
    write_themes(rng, lang, html_dir, numbers, a.themes)
    write_important_files(rng, lang, out, html_dir, untitled)
    zip_bytes = 0 if a.no_zip else write_archive(out, numbers, pages.titles)
    vol_bytes = 0 if a.no_volume else write_volume(out, page_texts)
    del page_texts

    keys = sorted(pages.postings, key=utf16_key)
    df = {k: len(pages.postings[k]) for k in keys}
    values = {k: sum(len(numbers[i]) + 1 for i in pages.postings[k]) - 1 for k in keys}
    largest_key = max(keys, key=lambda k: values[k])  # the first of equals
    bench = os.path.join(out, 'bench')
    os.makedirs(bench, exist_ok=True)
    queries, query_figures = facts.choose_queries(rng, keys, df, rvs_items, len(numbers))
    facts.write_queries(bench, queries)
    facts.write_digest_sample(bench, rng, numbers, not a.no_volume)

    def size(name):
        return os.path.getsize(os.path.join(out, name))
    stats = collections.OrderedDict([
        ('seed', a.seed), ('revelations', a.revelations), ('pages', len(numbers)),
        ('pages_with_title', len(pages.titles)), ('pages_with_char_refs', pages.pages_with_refs),
        ('tokens', pages.tokens), ('index_words', len(keys)),
        ('total_postings', sum(df.values())), ('key_code_units', sum(len(k) for k in keys)),
        ('value_code_units', sum(values.values())), ('rv_od_bytes', size('rv.od')),
        ('largest_value_code_units', values[largest_key]), ('largest_value_key', largest_key),
        ('rvt_od_bytes', size('rvt.od')), ('rvs_od_bytes', size('rvs.od')),
        ('rvs_words', len(rvs_items)), ('rvut_od_bytes', size('rvut.od')),
        ('html_pages_bytes', sum(size(os.path.join('Lumora', 'HTML', n[0], n + '.html'))
                                 for n in numbers)),
        ('data_zip_bytes', zip_bytes), ('all_proclamations_pdf_bytes', vol_bytes),
        ('queries', collections.OrderedDict(queries)),
    ] + query_figures + [
        ('seconds_pages', round(t_pages - t_start, 1)),
        ('seconds_total', round(time.time() - t_start, 1)),
    ])
    facts.write_stats(bench, stats)
    json.dump(stats, sys.stdout, ensure_ascii=False, indent=1)
    print()


if __name__ == '__main__':
    main()
