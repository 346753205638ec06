#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer its library does not link.

The layers and what each links are read from the navero_layer(...) lines of CMakeLists.txt;
a layer may include its own folder and every layer it reaches through those links. The builder
of synthetic images (tests/support/fixture*, library navero_fixture) sits on disasm: the editor
program may include it for --demo; no layer and no other program includes anything of tests/.
  layers_test.py SOURCE_DIR   check the tree
  layers_test.py --self-test  check that an upward include and a cycle are caught
"""
import os
import re
import sys
import tempfile

# The fixture library: its files, and the layer it links (navero_fixture links navero_core).
FIXTURE = "tests/support/fixture"
FIXTURE_BASE = "disasm"

# The programs under app/: which layer each builds on (the command-line tool has no window) and
# which other libraries they link.
PROGRAMS = [("app/cli/", "disasm", ()), ("app/navero_main.cpp", "disasm", ()),
            ("app/editor_main.cpp", "editor", (FIXTURE,))]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+/[^"]*)"')
LAYER = re.compile(r"^\s*navero_layer\(\s*(\w+)([^)]*)\)", re.M)


def read_layers(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    return {m.group(1): m.group(2).split() for m in LAYER.finditer(text)}


def reach(layers, name, path=()):
    """Every layer name links, directly or not; raises on a cycle."""
    if name in path:
        raise ValueError("layers link in a circle: " + " -> ".join(path + (name,)))
    found = set()
    for below in layers.get(name, []):
        if below not in layers:
            raise ValueError("layer %s links %s, which is no layer" % (name, below))
        found.add(below)
        found |= reach(layers, below, path + (name,))
    return found


def included(path):
    """What an include names: the fixture, or the top folder of the header."""
    return FIXTURE if path.startswith(FIXTURE) else path.split("/", 1)[0]


def owner(rel, layers):
    """The layer whose rules a file follows, and the folders it may include."""
    for prefix, base, extra in PROGRAMS:
        if rel == prefix or rel.startswith(prefix):
            return "app", {"app", base} | reach(layers, base) | set(extra)
    if rel.startswith(FIXTURE):
        return "fixture", {FIXTURE, FIXTURE_BASE} | reach(layers, FIXTURE_BASE)
    top = rel.split("/", 1)[0]
    if top in layers:
        return top, {top} | reach(layers, top)
    return None, None


def check(root):
    layers = read_layers(root)
    if not layers:
        return ["CMakeLists.txt names no layer"]
    problems = []
    try:
        for name in layers:
            reach(layers, name)
    except ValueError as e:
        return [str(e)]
    known = set(layers) | {"app", "tests", FIXTURE}
    fixture_folder, fixture_prefix = FIXTURE.rsplit("/", 1)
    for top in sorted(set(layers) | {"app", fixture_folder}):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for n in sorted(files):
                if not n.endswith((".h", ".cpp")):
                    continue
                if top == fixture_folder and not n.startswith(fixture_prefix):
                    continue
                path = os.path.join(folder, n)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                layer, allowed = owner(rel, layers)
                if layer is None:
                    problems.append("%s: belongs to no layer" % rel)
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        name = included(m.group(1)) if m else None
                        if name in known and name not in allowed:
                            problems.append("%s:%d: %s may not include %s (it reaches %s)" %
                                            (rel, number, layer, m.group(1), ", ".join(sorted(allowed))))
    return problems


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def self_test():
    cmake = "navero_layer(foundation)\nnavero_layer(game foundation)\nnavero_layer(disasm game)\n" \
            "navero_layer(editor disasm)\n"
    cases = [
        # (files, expected problem text or None)
        ({"game/a.h": '#include "foundation/b.h"\n'}, None),
        ({"editor/a.cpp": '#include "foundation/b.h"\n'}, None),
        ({"foundation/a.h": '#include <vector>\n#include "game/b.h"\n'}, "foundation/a.h:2: foundation may not include game/"),
        ({"app/cli/c.cpp": '#include "editor/gui.h"\n'}, "app/cli/c.cpp:1: app may not include editor/"),
        ({"app/editor_main.cpp": '#include "editor/gui.h"\n#include "tests/support/fixture.h"\n'}, None),
        ({"app/cli/c.cpp": '#include "tests/support/fixture.h"\n'}, "app/cli/c.cpp:1: app may not include tests/support/fixture.h"),
        ({"app/editor_main.cpp": '#include "tests/support/sandbox.h"\n'}, "app/editor_main.cpp:1: app may not include tests/"),
        ({"editor/a.cpp": '#include "tests/support/fixture.h"\n'}, "editor/a.cpp:1: editor may not include tests/"),
        ({"tests/support/fixture_a.cpp": '#include "tests/support/fixture.h"\n#include "disasm/b.h"\n'}, None),
        ({"tests/support/fixture_a.cpp": '#include "editor/gui.h"\n'}, "tests/support/fixture_a.cpp:1: fixture may not include editor/"),
        ({"tests/support/sandbox.cpp": '#include "editor/gui.h"\n'}, None),
        ({"CMakeLists.txt": cmake + "navero_layer(foundation editor)\n"}, "circle"),
    ]
    failed = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            write(root, "CMakeLists.txt", cmake)
            for rel, text in files.items():
                write(root, rel, text)
            problems = check(root)
            if expected is None:
                ok = not problems
            else:
                ok = any(expected in p for p in problems)
            if not ok:
                failed += 1
                print("case %s: expected %r, got %r" % (sorted(files), expected, problems))
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    problems = check(sys.argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
