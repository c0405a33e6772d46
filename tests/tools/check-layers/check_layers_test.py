#!/usr/bin/env python3
"""The layer checker (tools/check-layers): includes planted in a copy of the tree fail it and name their file
and line, the tree itself passes, and the checker's include table is the build's, so the compiler cannot
reach a file the checker does not see.

  check_layers_test.py BUILD_DIR [unittest options]   (ctest runs it on the test build)
"""
import importlib.machinery
import importlib.util
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
CHECKER = os.path.join(SOURCE, "tools", "check-layers")
BUILD = os.path.realpath(sys.argv.pop(1)) if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else None


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_layers", CHECKER)
    spec = importlib.util.spec_from_loader("check_layers", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


checker = load_checker()


def run_checker(*args):
    done = subprocess.run([sys.executable, CHECKER, *args], capture_output=True, text=True)
    return done.returncode, done.stderr


class PlantedIncludes(unittest.TestCase):
    """Each planted include (or source folder) must fail the checker on a copy of the tree's sources."""

    # (file, the line planted at its end, words the complaint must hold)
    CASES = [
        # a lower engine floor reaching a higher one, in both forms
        ("engine/base/Log.cpp", "#include <engine/platform/Director.h>", "engine/base stands below engine/platform"),
        ("engine/base/Log.cpp", '#include "engine/platform/Director.h"', "engine/base stands below engine/platform"),
        ("engine/services/FileUtils.cpp", '#include "../ui/TableView.h"', "engine/services stands below engine/ui"),
        # the engine reaching the game or the host, however it is spelled
        ("engine/render/Image.cpp", "#include <game/app/GameApplication.h>", "engine/ is not compiled with"),
        ("engine/render/Image.cpp", '#include "game/screens/GameOver.h"', "engine/ is not compiled with"),
        ("engine/render/Image.cpp", '#include "game/app/AppDelegate.h"', "engine/ is not compiled with"),  # no such file
        ("engine/render/Image.cpp", "#include <screens/GameOver.h>", "engine/ is not compiled with"),
        ("engine/ui/TableView.h", '#include "data/GameData.h"', "engine/ is not compiled with"),  # compiles from game code
        ("engine/platform/Director.cpp", "#include <host/desktop/DesktopHost.h>", "engine/ is not compiled with"),
        ("engine/scene/Node.h", "#include <engine/../game/app/PlayScene.h>", "engine/ includes only from engine/"),
        ("engine/base/Log.cpp", '#include "../../game/data/GameData.h"', "engine/ includes only from engine/"),
        ("engine/base/Log.cpp", "#include <../host/host/desktop/DesktopHost.h>", "climbs out of its include folders"),
        ("engine/base/Log.cpp", '#include "../../../elsewhere/game/data/GameData.h"', "climbs out of"),
        # a lower game floor reaching a higher one, and the game reaching the host or the platform
        ("game/data/GameData.cpp", '#include "../screens/SongLayer.h"', "game/data stands below game/screens"),
        ("game/data/GameData.cpp", "#include <screens/SongLayer.h>", "game/data stands below game/screens"),
        ("game/data/GameData.cpp", '#include "screens/SongLayer.h"', "game/data stands below game/screens"),
        ("game/i18n/CStrinCfg.h", "#include <host/desktop/DesktopHost.h>", "game/ is not compiled with"),
        ("game/i18n/CStrinCfg.h", '#include "host/desktop/Autoplay.h"', "game/ is not compiled with"),
        ("game/data/GameData.cpp", '#include "../../host/desktop/DesktopHost.h"', "game/ includes only from"),
        ("game/app/PlayScene.cpp", "#include <SDL.h>", "platform headers"),
        ("game/app/PlayScene.cpp", "#include <GLES2/gl2.h>", "platform headers"),
        # the tests: an engine test reaches the engine only, a game test the game and the engine
        ("tests/engine/TempDir.h", '#include "tests/support/GameTestFixture.h"', "tests/engine/ is not compiled with"),
        ("tests/engine/base/RefTest.cpp", '#include "data/GameData.h"', "tests/engine/ is not compiled with"),
        ("tests/engine/base/RefTest.cpp", '#include "../../game/data/GameDataTest.cpp"', "tests/engine/ includes"),
        ("tests/game/data/GameDataTest.cpp", '#include "host/desktop/Autoplay.h"', "tests/game/ is not compiled with"),
        ("tests/game/gameplay/RulesTest.cpp", '#include "host/desktop/Autoplay.h"', "tests/game/gameplay/ includes"),
    ]

    # (a new source file, words the complaint must hold)
    FOLDERS = [
        ("engine/foo/Foo.h", "engine/foo/ is in no floor"),
        ("game/foo/Foo.cpp", "game/foo/ is in no floor"),
        ("host/phone/Phone.cpp", "host/phone/ is in no floor"),
        ("engine/Loose.h", "engine/ holds sources outside any of its floors"),
        ("tests/phone/PhoneTest.cpp", "tests/phone/ is in no area"),
        ("tools/painter/main.cpp", "tools/painter/ is in no area"),
        ("lib/Thing.cpp", "lib/ is in no area"),
    ]

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="korvane-check-layers-")
        cls.tree = os.path.join(cls.scratch, "tree")
        for path in checker.sources(SOURCE):
            os.makedirs(os.path.dirname(os.path.join(cls.tree, path)), exist_ok=True)
            shutil.copyfile(os.path.join(SOURCE, path), os.path.join(cls.tree, path))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def test_the_tree_and_its_copy_pass(self):
        self.assertEqual(run_checker(), (0, ""))
        self.assertEqual(run_checker("--root", self.tree), (0, ""))

    def test_planted_includes_fail_naming_file_and_line(self):
        for path, line, words in self.CASES:
            with self.subTest(path=path, line=line):
                full = os.path.join(self.tree, path)
                with open(full, encoding="utf-8") as f:
                    before = f.read()
                try:
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(before + ("" if before.endswith("\n") else "\n") + line + "\n")
                    number = len(before.splitlines()) + 1
                    status, report = run_checker("--root", self.tree)
                finally:
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(before)
                self.assertEqual(status, 1, report)
                self.assertIn(f"{path}:{number}: includes", report)
                self.assertIn(words, report)
                self.assertEqual(len(report.splitlines()), 1, report)

    def test_source_folders_missing_from_the_tables_fail_naming_them(self):
        for path, words in self.FOLDERS:
            with self.subTest(path=path):
                full = os.path.join(self.tree, path)
                made = os.path.dirname(full)
                fresh = not os.path.isdir(made)
                os.makedirs(made, exist_ok=True)
                try:
                    with open(full, "w", encoding="utf-8") as f:
                        f.write("#pragma once\n")
                    status, report = run_checker("--root", self.tree)
                finally:
                    os.remove(full)
                    if fresh:
                        os.rmdir(made)
                self.assertEqual(status, 1, report)
                self.assertIn(f"{path}: {words}", report)


def compile_entries():
    with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as f:
        return json.load(f)


def arguments(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def include_folders(entry):
    """The include folders of one compile, as the checker names them: "@root", a source folder, or None
    for one outside the tree (system and library headers, generated files)."""
    args, folders = arguments(entry), []
    for i, arg in enumerate(args):
        if arg in ("-I", "-isystem", "-iquote", "-idirafter") and i + 1 < len(args):
            folders.append(args[i + 1])
        elif arg.startswith("-I") and len(arg) > 2:
            folders.append(arg[2:])
    named = []
    roots = os.path.join(BUILD, "include-roots")
    for folder in folders:
        folder = os.path.realpath(os.path.join(entry["directory"], folder))
        if folder.startswith(roots + "/"):
            named.append("@" + os.path.relpath(folder, roots))
        elif folder == BUILD or folder.startswith(BUILD + "/"):
            named.append(None)
        elif folder == SOURCE or folder.startswith(SOURCE + "/"):
            named.append(os.path.relpath(folder, SOURCE))
        else:
            named.append(None)
    return [n for n in named if n]


@unittest.skipIf(BUILD is None, "needs the build folder")
class TheBuildAgrees(unittest.TestCase):
    """The checker's table against the build: the include roots it makes and the folders each file sees."""

    def test_the_include_roots_are_the_checkers(self):
        roots = os.path.join(BUILD, "include-roots")
        made = {}
        for name in sorted(os.listdir(roots)):
            links = []
            for folder, dirs, files in os.walk(os.path.join(roots, name)):
                for entry in dirs + files:
                    full = os.path.join(folder, entry)
                    link = os.path.relpath(full, os.path.join(roots, name))
                    if os.path.islink(full):
                        self.assertEqual(os.path.realpath(full), os.path.join(SOURCE, link))
                        links.append(link)
            made[name] = sorted(links)
        self.assertEqual(made, {name: sorted(links) for name, links in checker.ROOTS.items()})

    def test_every_compiled_file_sees_only_the_folders_the_checker_resolves_through(self):
        # A file compiled by several targets (the game's digests in the loopback servers) is held to the
        # folders all of its compiles have: its own target's build fails on anything beyond those.
        seen = {}
        for entry in compile_entries():
            path = os.path.relpath(os.path.realpath(os.path.join(entry["directory"], entry["file"])), SOURCE)
            if path.startswith("..") or os.path.join(SOURCE, path).startswith(BUILD + "/"):
                continue
            folders = set(include_folders(entry))
            seen[path] = seen[path] & folders if path in seen else folders
        compiled = {checker.area_of(path) for path in seen}
        for area in ("engine", "game", "host", "tests/engine", "tests/game", "tests/host", "tools/beatmap"):
            self.assertIn(area, compiled)
        wrong = []
        for path, folders in sorted(seen.items()):
            area = checker.area_of(path)
            if area is None:
                wrong.append(f"{path}: in no area")
                continue
            beyond = folders - set(checker.AREAS[area][0])
            if beyond:
                wrong.append(f"{path} ({area}): compiled with {sorted(beyond)}, which the checker does not know")
        self.assertEqual(wrong, [])

    def test_the_compiler_cannot_reach_a_layer_above(self):
        # (a file whose compile is borrowed, includes that must not be found, one that must)
        cases = [
            ("engine/base/Log.cpp", ['"game/app/GameApplication.h"', "<game/app/GameApplication.h>",
                                     '"data/GameData.h"', "<host/desktop/DesktopHost.h>",
                                     '"tests/engine/TempDir.h"'], '"engine/platform/Director.h"'),
            ("game/data/GameData.cpp", ['"host/desktop/DesktopHost.h"', '"game/app/GameApplication.h"',
                                        '"tests/support/GameTestFixture.h"'], '"screens/SongLayer.h"'),
            ("tests/engine/base/RefTest.cpp", ['"tests/support/GameTestFixture.h"', '"data/GameData.h"',
                                               '"host/desktop/Autoplay.h"'], '"tests/engine/TempDir.h"'),
            ("tests/game/data/GameDataTest.cpp", ['"host/desktop/Autoplay.h"', '"game/app/GameApplication.h"'],
             '"tests/support/GameTestFixture.h"'),
        ]
        entries = {os.path.relpath(os.path.realpath(os.path.join(e["directory"], e["file"])), SOURCE): e
                   for e in compile_entries()}
        with tempfile.TemporaryDirectory(prefix="korvane-check-layers-") as scratch:
            probe = os.path.join(scratch, "probe.cpp")
            for path, refused, accepted in cases:
                entry = entries[path]
                args = arguments(entry)
                keep = [a for a in args[1:] if a.startswith(("-D", "-std=", "-I"))]
                for i, arg in enumerate(args):
                    if arg in ("-isystem", "-iquote") and i + 1 < len(args):
                        keep += [arg, args[i + 1]]
                for include, found in [(r, False) for r in refused] + [(accepted, True)]:
                    with self.subTest(path=path, include=include):
                        with open(probe, "w", encoding="utf-8") as f:
                            f.write(f"#include {include}\n")
                        done = subprocess.run([args[0], *keep, "-E", probe, "-o", os.devnull],
                                              cwd=entry["directory"], capture_output=True, text=True)
                        self.assertEqual(done.returncode == 0, found, done.stderr[-2000:])


if __name__ == "__main__":
    unittest.main()
