"""Debian's hunspell-hr dictionary: its stems, expanded through the .aff rules into inflected
forms."""
import os
import re
import subprocess


class Affixes:
    def __init__(self, aff_path):
        self.af = [None]  # AF aliases are numbered from 1
        self.rules = {}   # flag -> (kind, cross, [(strip, add, cond regex)])
        with open(aff_path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        i = 0
        while i < len(lines):
            parts = lines[i].split('#')[0].split()
            i += 1
            if not parts:
                continue
            if parts[0] == 'AF' and len(parts) >= 2 and not parts[1].isdigit():
                self.af.append(parts[1])
            elif parts[0] in ('SFX', 'PFX') and len(parts) == 4 and parts[2] in ('Y', 'N'):
                kind, flag, cross, n = parts[0], parts[1], parts[2] == 'Y', int(parts[3])
                rl = []
                for _ in range(n):
                    p = lines[i].split('#')[0].split()
                    i += 1
                    strip = '' if p[2] == '0' else p[2]
                    add = '' if p[3] == '0' else p[3].split('/')[0]
                    cond = p[4] if len(p) > 4 else '.'
                    rx = re.compile((cond + '$') if kind == 'SFX' else ('^' + cond))
                    rl.append((strip, add, rx))
                self.rules[flag] = (kind, cross, rl)

    def flags(self, field):
        if not field:
            return []
        s = self.af[int(field)] if field.isdigit() else field
        return [s[j:j + 2] for j in range(0, len(s), 2)]  # FLAG long

    def expand(self, word, flags):
        """Base form first, then the suffixed forms in rule order, then prefixed ones."""
        forms = [] if 'ZZ' in flags else [word]  # ZZ = NEEDAFFIX
        sfx_cross = []
        for fl in flags:
            r = self.rules.get(fl)
            if not r or r[0] != 'SFX':
                continue
            for strip, add, rx in r[2]:
                if word.endswith(strip) and rx.search(word):
                    f = word[:len(word) - len(strip)] + add
                    forms.append(f)
                    if r[1]:
                        sfx_cross.append(f)
        for fl in flags:
            r = self.rules.get(fl)
            if not r or r[0] != 'PFX':
                continue
            for strip, add, rx in r[2]:
                for base in [word] + (sfx_cross if r[1] else []):
                    if base.startswith(strip) and rx.search(base):
                        forms.append(add + base[len(strip):])
        seen = set()
        out = []
        for f in forms:
            if f and f not in seen:
                seen.add(f)
                out.append(f)
        return out


def load_dictionary(dic_path):
    entries = []
    with open(dic_path, encoding='utf-8') as f:
        next(f)
        for line in f:
            line = line.strip()
            if not line:
                continue
            w, _, fl = line.partition('/')
            if not re.fullmatch(r"[^\W\d_]+(-[^\W\d_]+)?", w):
                continue  # drop abbreviations, numbers, odd entries
            if any(c.isupper() for c in w[1:]):
                continue  # drop acronyms (HŽ, CNC-u)
            entries.append((w, fl))
    return entries



def find_packaged_dic():
    try:
        out = subprocess.run(['dpkg', '-L', 'hunspell-hr'], check=True, capture_output=True,
                             text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    for line in out.splitlines():
        if line.endswith('/hr_HR.dic') and os.path.isfile(line):
            return line
    return None


# Frequent Croatian function words in rough order of corpus frequency; the rest of the
