#!/usr/bin/env python3
"""Writes JASCalcTable.cpp: the cutoff-to-IIR table of the sequence filter command.

Row r is a one-pole low pass y = a*x1 + c*y1 at 32 kHz (the other two coefficients 0) with unity gain at
DC and its corner at 100 Hz * 160^(r/127), so rows rise from 100 Hz to 16 kHz; row 127 passes the
signal unchanged. Run from this folder: python3 JASCalcTable.py > JASCalcTable.cpp
"""
import math

ROWS = 128
RATE = 32000.0


def q15(x):
    return max(-32768, min(32767, int(round(x * 32768.0))))


def row(r):
    if r == ROWS - 1:
        return (0x7FFF, 0, 0, 0)
    corner = 100.0 * (16000.0 / 100.0) ** (r / (ROWS - 1))
    pole = math.exp(-2.0 * math.pi * corner / RATE)
    return (q15(1.0 - pole), 0, q15(pole), 0)


print("// Made by JASCalcTable.py; do not edit.")
print('#include "JAudio2/JASCalc.h"')
print()
print("const s16 JASCalc::CUTOFF_TO_IIR_TABLE[128][4] = {")
for r in range(ROWS):
    a, b, c, d = row(r)
    print(f"    {{{a}, {b}, {c}, {d}}},")
print("};")
