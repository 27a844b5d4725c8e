"""The windows' sources include one another without a circle: a header and its
source count as one unit, and a unit may reach another only one way."""
import pathlib
import re
import unittest

UI = pathlib.Path(__file__).resolve().parents[2] / "ui"


def graph(files):
    """Unit -> the units it includes, from {file name: text}."""
    units = {pathlib.Path(name).stem for name in files}
    edges = {unit: set() for unit in units}
    for name, text in files.items():
        unit = pathlib.Path(name).stem
        for included in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
            other = pathlib.Path(included).stem
            if other in units and other != unit:
                edges[unit].add(other)
    return edges


def circle(edges):
    """One circle as a list of units, or None."""
    state = {}

    def visit(unit, path):
        state[unit] = "open"
        for other in sorted(edges[unit]):
            if state.get(other) == "open":
                return path[path.index(other):] + [other]
            if other not in state:
                found = visit(other, path + [other])
                if found:
                    return found
        state[unit] = "done"
        return None

    for unit in sorted(edges):
        if unit not in state:
            found = visit(unit, [unit])
            if found:
                return found
    return None


class IncludeGraph(unittest.TestCase):
    def test_finds_a_circle_through_a_header_and_its_source(self):
        files = {"a.h": '#include "b.h"\n', "b.h": "", "b.cpp": '#include "b.h"\n#include "a.h"\n'}
        self.assertEqual(circle(graph(files)), ["a", "b", "a"])

    def test_ui_has_no_circle(self):
        files = {p.name: p.read_text(encoding="utf-8") for p in UI.iterdir() if p.suffix in (".h", ".cpp")}
        self.assertIsNone(circle(graph(files)))


if __name__ == "__main__":
    unittest.main()
