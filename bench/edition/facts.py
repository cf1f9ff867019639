"""The facts the benchmarks read from the edition's bench/ folder: their queries, the files of
the digest sample, and the edition's figures."""
import collections
import json
import os

# The files the verification digests, in its order (repeats included).
IMPORTANT_FILES = [
    'Docs/untranslated', 'Docs/Introduction.pdf', 'Docs/untranslated', 'Docs/OrderForm.HR.pdf',
    'Lumora/HTML/themes_overview.html', 'Docs/untranslated', 'Lumora/HTML/themes_overview.html',
    'Docs/untranslated', 'Lumora/All Proclamations.pdf'] + [
    'Lumora/HTML/IMAGES/%s.gif' % n for n in ['bottomleft', 'bottommiddle', 'bottomright',
                                               'spacer', 'topleft', 'topmiddle', 'topright']] + [
    'Lumora/HTML/default.css', 'rv.od', 'rvt.od', 'rvs.od', 'rvut.od', 'Docs/index.html',
    'Docs/Images/rv_top01.gif', 'Docs/Images/rv_top02.gif']


def choose_queries(rng, keys, df, stop_set, npages):
    """The search benchmark's queries: a rare word, the 3-letter stems found in most keys and
    collecting most postings, and an AND of two frequent content words. Returns the queries and
    the figures that describe them."""
    # rare word: a long hapax (one page) that no other key contains
    hapax = [k for k in keys if df[k] == 1 and len(k) >= 10 and k.isalpha()]
    rare = None
    blob = '\n' + '\n'.join(keys) + '\n'
    for k in rng.sample(hapax, min(200, len(hapax))):
        if blob.count(k) == 1:
            rare = k
            break
    n_keys_with = collections.Counter()
    postings_with = collections.Counter()
    for k in keys:
        for s in {k[i:i + 3] for i in range(len(k) - 2)}:
            n_keys_with[s] += 1
            postings_with[s] += df[k]
    cands = [s for s in n_keys_with if s.isalpha() and s not in stop_set]
    stem_keys = max(cands, key=lambda s: (n_keys_with[s], s))
    stem_post = max(cands, key=lambda s: (postings_with[s], s))
    # in about 25 % and 15 % of the pages
    content = [k for k in keys if k.isalpha() and k not in stop_set and len(k) >= 4]
    w1 = min(content, key=lambda k: (abs(df[k] - 0.25 * npages), k))
    w2 = min((k for k in content if k != w1 and w1 not in k and k not in w1),
             key=lambda k: (abs(df[k] - 0.15 * npages), k))
    queries = [('rare', rare), ('stem_most_keys', stem_keys), ('stem_most_postings', stem_post),
               ('and2', w1 + ' ' + w2)]
    figures = [
        ('stem_most_keys_matches', n_keys_with[stem_keys]),
        ('stem_most_keys_postings', postings_with[stem_keys]),
        ('stem_most_postings_matches', n_keys_with[stem_post]),
        ('stem_most_postings_postings', postings_with[stem_post]),
        ('and2_df', [df[w1], df[w2]]),
    ]
    return queries, figures


def write_queries(folder, queries):
    with open(os.path.join(folder, 'queries.txt'), 'w', encoding='utf-8') as f:
        for name, q in queries:
            f.write('%s\t%s\n' % (name, q))


def write_digest_sample(folder, rng, numbers, with_volume):
    """The digest benchmark's files: the important ones and 50 pages drawn at random."""
    important = [p for p in IMPORTANT_FILES
                 if with_volume or not p.endswith('All Proclamations.pdf')]
    sample = important + ['Lumora/HTML/%s/%s.html' % (n[0], n) for n in rng.choices(numbers, k=50)]
    with open(os.path.join(folder, 'md5_sample.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(sample) + '\n')


def write_stats(folder, stats):
    with open(os.path.join(folder, 'edition_stats.json'), 'w', encoding='utf-8') as f:
        json.dump(stats, f, ensure_ascii=False, indent=1)
