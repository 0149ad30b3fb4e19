#!/usr/bin/env python3
"""Writes the upgrade tables content/Resources/MasterData/parameter.csv and enemy_parameter.csv.

The economy lives in the curves below; change a number and run this script again
(python3 tools/paramgen/make_parameters.py), then `springline --check-content`.

Rows 0 to 999, one per upgrade level, row 0 first; no header row. Columns (CSVReader.Column):
  0 LEVEL, 1 REQUIRED_MONEY, 2 POWER, 3 HP, 4 REWARD, 5 OFFLINE_REWARD, 6 ENEMY_POWER, 7 ENEMY_HP.
Amounts of four digits and more are written with thousands separators between double
quotes ("12,345"), which the game's reader turns back into 12345.

Curves:
  cost of the upgrade from level L: COST_BASE * COST_RATIO^(L-1), rounded to COST_ROUND, for
      L up to COST_KNEE; from there on it grows by COST_STEP a level (a geometric curve would
      pass any balance long before level 999);
  power at level L: L;  hit points at level L: HP_BASE + HP_STEP * (L-1);
  offline reward per minute at level L: OFFLINE_BASE + OFFLINE_STEP * (L-1), two decimals.
Enemy table: reward ENEMY_REWARD_BASE + L, power 1 + L // 10, hit points 5 + 2 L.
"""

import os

ROWS = 1000

COST_BASE = 150
COST_RATIO = 1.12
COST_ROUND = 10
COST_KNEE = 60
COST_STEP = 2500

HP_BASE = 100
HP_STEP = 10

OFFLINE_BASE = 1.0
OFFLINE_STEP = 0.05

ENEMY_REWARD_BASE = 10


def grouped(n):
    """A whole number as the table writes it: quoted with separators from 1,000 on."""
    return f'"{n:,}"' if n >= 1000 else str(n)


def cost(level):
    level = max(level, 1)
    def geometric(l):
        return int(round(COST_BASE * COST_RATIO ** (l - 1) / COST_ROUND)) * COST_ROUND
    if level <= COST_KNEE:
        return geometric(level)
    return geometric(COST_KNEE) + COST_STEP * (level - COST_KNEE)


def parameter_row(level):
    l = max(level, 1)
    return [str(level), grouped(cost(level)), str(l), grouped(HP_BASE + HP_STEP * (l - 1)), "0",
            f"{OFFLINE_BASE + OFFLINE_STEP * (l - 1):.2f}", "0", "0"]


def enemy_row(level):
    return [str(level), "0", "0", "0", grouped(ENEMY_REWARD_BASE + level), "0", str(1 + level // 10),
            grouped(5 + 2 * level)]


def write(path, rows):
    with open(path, "w", newline="") as f:
        f.write("".join(",".join(r) + "\n" for r in rows))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources", "MasterData")
    os.makedirs(root, exist_ok=True)
    write(os.path.join(root, "parameter.csv"), [parameter_row(l) for l in range(ROWS)])
    write(os.path.join(root, "enemy_parameter.csv"), [enemy_row(l) for l in range(ROWS)])
    assert cost(ROWS - 1) < 2**31 - 1, "the cost curve passes what the game can count"


if __name__ == "__main__":
    main()
