"""The indexer's text rules, as disctool index applies them: maximal runs of letters, marks and
decimal digits, upper-cased code unit by code unit, kept from 3 code units on."""
import unicodedata

MIN_WORD_UNITS = 3


def utf16_key(s):
    """Sort key in UTF-16 code-unit order, the order of the disc's maps."""
    return s.encode('utf-16-be')


def is_word_char(c):
    cat = unicodedata.category(c)
    return cat[0] in 'LM' or cat == 'Nd'


_UPPER_CACHE = {}


def upper_simple(s):
    """Code unit by code unit simple upper-case mapping (str.upper() is the full mapping; where
    it yields more than one character the simple mapping of the characters met here is none)."""
    out = []
    for c in s:
        u = _UPPER_CACHE.get(c)
        if u is None:
            u = c.upper()
            if len(u) != 1:
                u = c
            _UPPER_CACHE[c] = u
        out.append(u)
    return ''.join(out)

