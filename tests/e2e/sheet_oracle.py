"""The captain sheet text a run must produce, worked out from the league files.

This is a second, independent statement of the sheet rules, written for the
tests: the league and bowler files are read item by item, the bowlers of a
team are picked lowest average first (later row first on equal averages) or
in file order, averages are cut (or rounded) to one decimal in single
precision, and the sheets are laid out column by column in code page 437
with CR LF line ends.
"""

import math
import struct


def f32(x):
    """x rounded to single precision."""
    return struct.unpack("f", struct.pack("f", x))[0]


def to_integer(x):
    """Nearest whole number, halves to the even neighbour."""
    return int(round(x))


def text_number(text):
    """The number at the start of text (after blanks); 0 when there is none."""
    s = text.lstrip(" ")
    i = 0
    if i < len(s) and s[i] in "+-":
        i += 1
    digits_start = i
    seen_point = False
    while i < len(s) and (s[i].isdigit() or (s[i] == "." and not seen_point)):
        seen_point = seen_point or s[i] == "."
        i += 1
    mantissa = s[:i]
    if not any(c.isdigit() for c in s[digits_start:i]):
        return 0.0
    j = i
    if j < len(s) and s[j] in "EeDd":
        k = j + 1
        if k < len(s) and s[k] in "+-":
            k += 1
        if k < len(s) and s[k].isdigit():
            while k < len(s) and s[k].isdigit():
                k += 1
            mantissa += "e" + s[j + 1:k]
    return f32(float(mantissa))


def number_text(x):
    """Decimal text with 7 significant digits; a blank where a minus would stand."""
    if x == 0:
        return " 0"
    digits = "%.7g" % abs(x)
    if "e" in digits:
        raise ValueError(f"{x} needs an exponent")
    if "." in digits:
        digits = digits.rstrip("0").rstrip(".")
    if digits.startswith("0."):
        digits = digits[1:]
    return ("-" if x < 0 else " ") + digits


# ---- league files ------------------------------------------------------------------------

class EndOfItems(Exception):
    """No item left in the file (code 62)."""


class ItemReader:
    """Comma- and line-separated items of a league or bowler file."""

    def __init__(self, data):
        end = data.find(b"\x1a")
        self.text = (data if end < 0 else data[:end]).decode("cp437")
        self.pos = 0

    def _peek(self):
        return self.text[self.pos] if self.pos < len(self.text) else None

    def _skip_blanks(self):
        while self._peek() == " ":
            self.pos += 1

    def _take_separator(self):
        """Consumes one comma or one line end (CR, with a LF that follows it)."""
        c = self._peek()
        if c == ",":
            self.pos += 1
        elif c == "\r":
            self.pos += 1
            if self._peek() == "\n":
                self.pos += 1

    def text_item(self):
        self._skip_blanks()
        if self._peek() is None:
            raise EndOfItems()
        if self._peek() == '"':
            close = self.text.find('"', self.pos + 1)
            if close < 0:
                value, self.pos = self.text[self.pos + 1:], len(self.text)
                return value
            value = self.text[self.pos + 1:close]
            self.pos = close + 1
            self._skip_blanks()
            self._take_separator()
            return value
        chars = []
        while (c := self._peek()) is not None and c not in ",\r":
            if c != "\n":
                chars.append(c)
            self.pos += 1
        self._take_separator()
        return "".join(chars).strip(" ")

    def number_item(self):
        self._skip_blanks()
        if self._peek() is None:
            raise EndOfItems()
        start = self.pos
        while (c := self._peek()) is not None and c not in ", \r":
            self.pos += 1
        value = text_number(self.text[start:self.pos])
        self._skip_blanks()
        self._take_separator()
        return value


class League:
    def __init__(self, lda_bytes, bda_bytes):
        items = ItemReader(lda_bytes)
        self.title = items.text_item()
        team_count = items.number_item()
        per_team = items.number_item()
        self.teams = [[items.text_item() for _ in range(5)][0]
                      for _ in range(to_integer(team_count))]
        bowler_count = to_integer(f32(team_count * per_team))
        items = ItemReader(bda_bytes)
        # Row 0 is the scratch row of the roster; rows 1.. the bowler records.
        self.bowlers = [[""] * 11] + [[items.text_item() for _ in range(11)]
                                      for _ in range(bowler_count)]

    @classmethod
    def load(cls, folder, name):
        with open(f"{folder}/{name}.LDA", "rb") as f:
            lda = f.read()
        with open(f"{folder}/{name}.BDA", "rb") as f:
            bda = f.read()
        return cls(lda, bda)


SURNAME, GIVEN_NAME, TEAM, AVERAGE = 0, 1, 3, 6


def team_roster(league, team, sort_by_average):
    """The bowler rows of team, in the order they stand on its sheet: each
    row the free bowler of the team with the lowest average, a later row
    winning on equal values. The search starts above every value, so a
    mistyped average such as 1500 is printed last."""
    rows = league.bowlers
    taken = [False] * len(rows)
    order = []
    while True:
        chosen = 0
        chosen_value = math.inf
        for r in range(1, len(rows)):
            if taken[r]:
                continue
            if rows[r][TEAM] != team:
                taken[r] = True
                continue
            if sort_by_average == "N":
                chosen = r
                break
            value = text_number(rows[r][AVERAGE])
            if value <= chosen_value:
                chosen, chosen_value = r, value
        taken[chosen] = True
        if chosen == 0:
            return order
        order.append(rows[chosen])


def average_text(average, round_averages):
    value = f32(text_number(average) * 10)
    value = f32(math.floor(value) / 10)
    text = number_text(value)
    if round_averages == "Y":
        text = number_text(math.floor(f32(value + 0.5)))
    return text[:6][1:] if value >= 100 else text[:5]


def next_lane(lane):
    if lane == "____":
        return "____"
    return number_text(f32(text_number(lane) + 1))[1:]


# ---- the sheet text ----------------------------------------------------------------------

RULE_UNDER_TEAM = "╟───────────────────────────┬───────┬─────┬─────┬─────┬──────┬───────╢"
COLUMN_HEADS = "║ NAME                      │  AVG  │  1  │  2  │  3  │ HCAP │ TOTAL ║"
DOUBLE_RULE = "╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣"
SINGLE_RULE = "╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢"
FOOT = [DOUBLE_RULE,
        "║ TOTAL                     │       │     │     │     │      │       ║",
        SINGLE_RULE,
        "║ TEAM HANDICAP             │       │     │     │     │      │       ║",
        SINGLE_RULE,
        "║ GRAND TOTAL               │       │     │     │     │      │       ║",
        "╚═══════════════════════════╧═══════╧═════╧═════╧═════╧══════╧═══════╝"]


class _Text:
    def __init__(self):
        self.out = []
        self.column = 1

    def write(self, text):
        self.out.append(text)
        self.column += len(text)

    def at(self, column, text):
        if self.column > column:
            self.end_line()
        self.write(" " * (column - self.column))
        self.write(text)

    def end_line(self):
        self.out.append("\r\n")
        self.column = 1


def match_sheets(league, teams, lane, round_averages="N", sort_by_average="Y"):
    """The bytes of one run: the heading and a sheet for each team (one or two names).

    lane is the first team's lane as typed ("" for none); the second team's
    lane follows from it.
    """
    first_lane = lane if lane else "____"
    lanes = [first_lane, next_lane(first_lane)]
    out = _Text()
    out.at(to_integer(40 - len(league.title) / 2), league.title)
    out.end_line()
    out.end_line()
    date_pending = True
    for team, team_lane in zip(teams, lanes):
        out.at(5, "LANE: " + team_lane)
        if date_pending:
            out.at(59, "DATE: __________")
            date_pending = False
        out.end_line()
        out.at(5, "╔" + "═" * 68 + "╗")
        out.end_line()
        out.at(5, "║")
        out.at(to_integer(40 - len(team) / 2), team)
        out.at(74, "║")
        out.end_line()
        for line in (RULE_UNDER_TEAM, COLUMN_HEADS, DOUBLE_RULE):
            out.at(5, line)
            out.end_line()
        for n, bowler in enumerate(team_roster(league, team, sort_by_average)):
            if n:
                out.at(5, SINGLE_RULE)
                out.end_line()
            room = 23 - len(bowler[SURNAME])
            if room < 0:
                raise ValueError(f"surname {bowler[SURNAME]!r} does not fit")
            out.at(5, "║")
            out.at(7, bowler[SURNAME] + ", " + bowler[GIVEN_NAME][:room])
            out.at(33, "│")
            out.at(35, average_text(bowler[AVERAGE], round_averages))
            for column in (41, 47, 53, 59, 66):
                out.at(column, "│")
            out.at(74, "║")
            out.end_line()
        for line in FOOT:
            out.at(5, line)
            out.end_line()
        out.end_line()
        out.at(34, "GAMES POINTS")
        out.end_line()
        out.at(34, " WON   WON")
        out.end_line()
        out.at(34, "╔════╤════╗")
        out.at(53, "CAPTAIN'S")
        out.end_line()
        out.at(34, "║    │    ║")
        out.at(53, "SIGNATURE: _______________")
        out.end_line()
        out.at(34, "╚════╧════╝")
        out.end_line()
        out.end_line()
    return "".join(out.out).encode("cp437")
