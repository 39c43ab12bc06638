#!/usr/bin/env python3
"""The result fields of spherevar and sphereret for a radius token, worked out with exact
rational arithmetic, independently of the programs: the token's conversion digit by digit in the
80-bit extended format, the store into a double, the volume's three extended products from the
ten bytes of FourThirdsPi, its store, and the digit steps of a real field (the table powers of
ten, the 18-digit intermediate, the rounding on its first dropped digit). Every rounding is made
explicitly on fractions. Prints, for each radius given, spherevar's radius field (width 5),
sphereret's (width 10) and the volume field (width 5), blanks shown as '_'.

    tests/e2e/sphere_fields.py RADIUS...
"""
from fractions import Fraction as F
import math
def rnd(x, bits):
    if x == 0: return F(0)
    s = -1 if x < 0 else 1; a = abs(x)
    e = math.floor(math.log2(a.numerator) - math.log2(a.denominator))
    while F(2)**e > a: e -= 1
    while F(2)**(e+1) <= a: e += 1
    scale = F(2)**(e-(bits-1)); q = a/scale
    n = math.floor(q); r = q - n
    if r > F(1,2) or (r == F(1,2) and n % 2 == 1): n += 1
    return s*n*scale
ext = lambda x: rnd(x, 64)
dbl = lambda x: rnd(x, 53)
def P(k): return ext(F(10)**k)
FOUR_THIRDS_PI = F(0x860A91C16B9B2C24) * F(2)**(0x4001-16383-63)
def convert(tok):
    # real token: sign, digits, '.', digits, exponent
    s = 1
    if tok[0] in '+-':
        s = -1 if tok[0] == '-' else 1; tok = tok[1:]
    mant, _, exp = tok.lower().partition('e')
    X = int(exp) if exp else 0
    ip, _, fp = mant.partition('.')
    M = F(0)
    for d in ip+fp: M = ext(ext(M*10) + int(d))
    e = X - len(fp)
    V = M
    if e > 0:
        V = ext(V*P(e % 32))
        if (e//32) % 16: V = ext(V*P(32*((e//32) % 16)))
        if e//512: V = ext(V*P(512*(e//512)))
    elif e < 0:
        m = -e
        V = ext(V/P(m % 32))
        if (m//32) % 16: V = ext(V/P(32*((m//32) % 16)))
        if m//512: V = ext(V/P(512*(m//512)))
    return dbl(s*V)
def volume(r):
    return dbl(ext(ext(ext(FOUR_THIRDS_PI*r)*r)*r))
def digits(v, N):
    P_ = ext(v*F(10)**17)
    n = math.floor(P_); fr = P_ - n
    if fr > F(1,2) or (fr == F(1,2) and n % 2): n += 1
    c = 0
    if n >= 10**18: c = 1; n -= 10**18
    D = [int(ch) for ch in str(n).rjust(18, '0')]
    if N >= 18: return c, D + [0]*(N-18)
    keep = D[:N]
    if D[N] >= 5:
        i = N-1
        while True:
            if i < 0: c += 1; break
            keep[i] += 1
            if keep[i] == 10: keep[i] = 0; i -= 1
            else: break
    return c, keep
def field(x, width, d):
    neg = x < 0; a = abs(x)
    E = 0; v = a
    if a >= 10:
        while True:
            e = math.floor(math.log2(v.numerator) - math.log2(v.denominator))
            while F(2)**e > v: e -= 1
            while F(2)**(e+1) <= v: e += 1
            k = (e*19728) >> 16
            if k == 0: break
            E += k; v = ext(v / P(k % 32))
            if k//32: v = ext(v / P(32*(k//32)))
    if E > 35:
        w = min(width, 255); n = max(2, min(18, w-8))
        c, D = digits(v, n)
        if c: E += 1; D = [c] + D[:n-1]
        t = ('-' if neg else ' ') + str(D[0]) + '.' + ''.join(map(str, D[1:])) + 'E' + ('+' if E >= 0 else '-') + str(abs(E)).rjust(4, '0')
    else:
        c, D = digits(v, E+1+d)
        ip = D[:E+1]; dec = D[E+1:]
        ips = (str(c) if c else '') + ''.join(map(str, ip))
        if ips == '': ips = '0'
        t = ('-' if neg else '') + ips + ('.' + ''.join(map(str, dec)) if d > 0 else '')
    return t.rjust(width).replace(' ', '_')
def row(tok):
    r = convert(tok)
    return field(r, 5, 2), field(r, 10, 2), field(volume(r), 5, 2)


if __name__ == "__main__":
    import sys
    for token in sys.argv[1:]:
        print(token, *row(token))
