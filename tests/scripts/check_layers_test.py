"""Runs scripts/check-layers on small trees and checks what it reports."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

ORDER = """\
    # folder      stands on
    engine/
    rules/        engine/random.h
    server/
    table/        rules/ engine/
    ui/           engine/
    tests/        *
"""

BASE = {
    "engine/random.h": "",
    "engine/world.h": '#include "engine/random.h"\n',
    "rules/card.h": '#include "engine/random.h"\n',
    "table/seat.cpp": '#include "table/seat.h"\n#include "rules/card.h"\n#include "engine/world.h"\n',
    "table/seat.h": "",
    "ui/panel.h": '#include "engine/world.h"\n',
    "tests/any_test.cpp": '#include "ui/panel.h"\n#include "table/seat.h"\n#include <vector>\n',
    "server/main.cpp": '#include "nlohmann/json.hpp"\n',
    "table/CMakeLists.txt": "add_library(t seat.cpp)\ntarget_link_libraries(t PUBLIC r e)\n",
    "rules/CMakeLists.txt": "add_library(r card.h)\ntarget_link_libraries(r PUBLIC e)\n",
    "engine/CMakeLists.txt": "add_library(e world.h)\n",
    "ui/CMakeLists.txt": "add_library(u panel.h)\n",
}


def run(files, order=ORDER):
    with tempfile.TemporaryDirectory() as root:
        tree = dict(BASE, **files)
        tree["docs/architecture.md"] = "Text.\n\n```layers\n" + textwrap.dedent(order) + "```\n"
        for path, text in tree.items():
            if text is None:
                continue
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as handle:
                handle.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_follows_the_order_passes(self):
        status, out = run({})
        self.assertEqual(status, 0, out)

    def test_each_way_out_of_the_order_is_named_with_file_line_and_both_folders(self):
        cases = [
            ("a lower folder reaching up", {"engine/world.h": '#include "engine/random.h"\n#include "ui/panel.h"\n'},
             "engine/world.h:2: engine/ includes ui/panel.h: ui/ sits above engine/"),
            ("a folder beside it", {"table/seat.h": '#include "ui/panel.h"\n'},
             "table/seat.h:1: table/ includes ui/panel.h: table/ does not stand on ui/"),
            ("a file entry grants that file alone", {"rules/card.h": '#include "engine/world.h"\n'},
             "rules/card.h:1: rules/ includes engine/world.h: rules/ does not stand on engine/"),
            ("an include beside the file", {"server/main.cpp": '#include "../table/seat.h"\n'},
             "server/main.cpp:1: server/ includes table/seat.h: server/ does not stand on table/"),
            ("a CMake link", {"ui/CMakeLists.txt": "add_library(u panel.h)\ntarget_link_libraries(u\n  PUBLIC e t)\n"},
             "ui/CMakeLists.txt:2: ui/ links t of table/ into u: ui/ does not stand on table/"),
            ("a file in no folder", {"social/chat.h": ""},
             "social/chat.h:1: the file lies in no folder"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                status, out = run(files)
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)

    def test_stands_on_what_it_stands_on_through_a_folder(self):
        order = "engine/\nrules/  engine/random.h\nserver/\nui/  engine/\ntable/  ui/ rules/\ntests/  *\n"
        status, out = run({"table/seat.h": '#include "engine/world.h"\n'}, order=order)
        self.assertEqual(status, 0, out)

    def test_the_block_must_draw_what_a_folder_stands_on_below_it(self):
        status, out = run({}, order="engine/  ui/\nui/  engine/\ntests/  *\n")
        self.assertEqual(status, 1, out)
        self.assertIn("engine/ stands on ui/, which is not drawn below it", out)


if __name__ == "__main__":
    unittest.main()
