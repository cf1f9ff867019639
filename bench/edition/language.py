"""A Zipf-weighted Croatian-looking language: stop words and inflected dictionary forms drawn
from one seeded random source, so that a seed always gives the same text."""
import itertools


STOP_HEAD = ['i', 'je', 'u', 'da', 'se', 'na', 'su', 'za', 'a', 'od', 'to', 'ne', 'kao', 's',
             'što', 'o', 'iz', 'sam', 'ali', 'bi', 'koji', 'će', 'ili', 'po', 'ja', 'ti', 'mi',
             'vi', 'on', 'ona', 'ono', 'oni', 'ga', 'ih', 'me', 'te', 'li', 'jer', 'kada', 'kako',
             'sve', 'samo', 'već', 'još', 'tako', 'bio', 'biti', 'koja', 'koje', 'ako', 'do', 'sa']

# Content lemmas given the top ranks (religious prose); the rest of the dictionary follows.
THEME_HEAD = ['bog', 'ljubav', 'srce', 'duša', 'život', 'svjetlo', 'riječ', 'istina', 'mir', 'put',
              'čovjek', 'zemlja', 'nebo', 'vrijeme', 'volja', 'duh', 'milost', 'vjera', 'nada',
              'molitva', 'kraljevstvo', 'grijeh', 'otac', 'majka', 'sin', 'brat', 'sestra', 'anđeo',
              'sunce', 'voda', 'kruh', 'dan', 'noć', 'moć', 'snaga', 'dobro', 'patnja', 'radost',
              'tuga', 'učenik', 'gospodin', 'stvoritelj', 'vjerovati', 'ljubiti', 'moliti',
              'govoriti', 'reći', 'znati', 'vidjeti', 'doći', 'ići', 'živjeti', 'dati', 'imati']


class Language:
    def __init__(self, rng, dic_entries, affixes, stopwords, zipf_s=1.07, p_stop=0.42):
        self.rng = rng
        self.aff = affixes
        self.p_stop = p_stop
        # stop words: ranked list, Zipf weights
        sw = []
        for w in STOP_HEAD + list(stopwords):
            if w not in sw:
                sw.append(w)
        self.stop = sw
        self.stop_cw = list(itertools.accumulate(1.0 / (r + 1.5) ** 1.0 for r in range(len(sw))))
        # content lemmas: theme head, then the dictionary in a random order biased to short words
        stopset = set(sw)
        by_word = {}
        for w, fl in dic_entries:
            if w not in by_word and w not in stopset:
                by_word[w] = fl
        head = [w for w in THEME_HEAD if w in by_word]
        head_set = set(head)
        rest = [w for w in by_word if w not in head_set]
        keyed = sorted(rest, key=lambda w: (len(w) + rng.gauss(0.0, 3.0), w))
        self.lemmas = head + keyed
        self.lemma_flags = [by_word[w] for w in self.lemmas]
        self.lemma_cw = list(itertools.accumulate(1.0 / (r + 2.7) ** zipf_s
                                                  for r in range(len(self.lemmas))))
        self.forms_cache = {}
        self.numbers_p = 0.004

    def forms(self, i):
        f = self.forms_cache.get(i)
        if f is None:
            f = self.aff.expand(self.lemmas[i], self.aff.flags(self.lemma_flags[i]))
            if not f:
                f = [self.lemmas[i]]
            f = f[:40]
            self.forms_cache[i] = f
        return f

    def content_words(self, n):
        rng = self.rng
        idx = rng.choices(range(len(self.lemmas)), cum_weights=self.lemma_cw, k=n)
        out = []
        for i in idx:
            f = self.forms(i)
            if len(f) == 1 or rng.random() < 0.35:
                out.append(f[0])
            else:
                k = len(f) - 1
                out.append(f[1 + min(k - 1, int(k ** rng.random()) - 1)])
        return out

    def stop_words(self, n):
        return self.rng.choices(self.stop, cum_weights=self.stop_cw, k=n)

    def sentence(self, n):
        rng = self.rng
        kinds = [rng.random() < self.p_stop for _ in range(n)]
        ns = sum(kinds)
        st = iter(self.stop_words(ns))
        ct = iter(self.content_words(n - ns))
        words = []
        for j, k in enumerate(kinds):
            w = next(st) if k else next(ct)
            if rng.random() < self.numbers_p:  # now and then a numeral instead of the word
                w = str(rng.choice([rng.randint(1, 40), rng.randint(100, 2020)]))
            words.append(w)
        words[0] = words[0][:1].upper() + words[0][1:]
        parts = []
        for j, w in enumerate(words):
            parts.append(w)
            if j < n - 1:
                r = rng.random()
                if r < 0.075:
                    parts.append(', ')
                elif r < 0.085:
                    parts.append(' – ')
                elif r < 0.088:
                    parts.append('; ')
                else:
                    parts.append(' ')
        r = rng.random()
        end = ('.' if r < 0.82 else '?' if r < 0.90 else '!' if r < 0.96 else
               ':' if r < 0.98 else '…')
        s = ''.join(parts) + end
        if rng.random() < 0.05:
            s = '„' + s + '“'
        return s

    def title(self):
        rng = self.rng
        n = rng.randint(2, 6)
        words = self.content_words(n)
        if n >= 3 and rng.random() < 0.6:
            words.insert(rng.randint(1, n - 1), self.stop_words(1)[0])
        t = ' '.join(words)
        return t[:1].upper() + t[1:]

