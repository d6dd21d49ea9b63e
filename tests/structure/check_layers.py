#!/usr/bin/env python3
"""Checks the includes of every layer against the layer order.

usage: check_layers.py [--picture] SOURCE_DIR LAYERS_FILE GENERATED_DIR

LAYERS_FILE is what the build writes of each layer (cmake/Layer.cmake): its library, its folder
and the layers it links. A layer may include its own folder and the layers it links, and it may
link only layers of a lower level. Every linked layer must be included somewhere (the links are
the real arrows), and Qt stays in qt/. Each finding is one line; the status is 1 when there is one.
With --picture it first prints the levels from the top down, each layer with the layers it uses.
"""
import os
import re
import sys

# The layer order, lowest first. A layer may use only layers of lower levels: the layers of one
# level know nothing of each other.
LEVELS = [
    ["ui"],
    ["app/settings"],
    ["params"],
    ["form", "link", "tools/sim", "tools/completion"],
    ["app"],
    ["cli", "qt"],
]
QT_LAYER = "qt"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".cpp")


def read_layers(path):
    layers = {}  # library -> (folder, [linked libraries])
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folder, uses = (line.split("\t") + ["", ""])[:3]
            layers[name] = (folder, [u for u in uses.split(";") if u])
    return layers


def layer_files(src, folder, layer_folders):
    """The sources of a folder and of its subfolders that are no layers of their own."""
    root = os.path.join(src, folder)
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, src)
        dirnames[:] = sorted(d for d in dirnames if os.path.join(rel, d) not in layer_folders)
        for name in sorted(filenames):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(rel, name)


def folder_of(include, layer_folders):
    """The layer folder an include with a folder names: the longest that holds it, else None."""
    best = None
    for folder in layer_folders:
        if include.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check(src, layers, generated):
    findings = []
    level = {folder: i for i, names in enumerate(LEVELS) for folder in names}
    folder_of_layer = {name: folder for name, (folder, _) in layers.items()}
    layer_folders = set(folder_of_layer.values())

    for folder in sorted(layer_folders - set(level)):
        findings.append(f"{folder}: a layer without a place in the layer order (LEVELS in {sys.argv[0]})")

    for name, (folder, uses) in sorted(layers.items()):
        if folder not in level:
            continue
        allowed = {}
        for used in uses:
            target = folder_of_layer.get(used)
            if target is None:
                findings.append(f"{folder}/CMakeLists.txt: {name} uses {used}, which is not a layer")
            elif level.get(target, len(LEVELS)) >= level[folder]:
                findings.append(f"{folder}/CMakeLists.txt: {name} uses {used} ({target}/), which is not below {folder}/")
            else:
                allowed[target] = used
        used_folders = set()
        for path in layer_files(src, folder, layer_folders):
            with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                where = f"{path}:{number}"
                kind, include = m.groups()
                if kind == "<":
                    if folder != QT_LAYER and re.match(r"Q[A-Za-z]*(/|$)", include):
                        findings.append(f"{where}: includes <{include}>: Qt stays in {QT_LAYER}/")
                    continue
                if ".." in include.split("/"):
                    findings.append(f'{where}: includes "{include}": name the file from the source root')
                    continue
                if "/" not in include:
                    own = os.path.join(src, os.path.dirname(path), include)
                    if not os.path.exists(own) and not os.path.exists(os.path.join(generated, include)):
                        findings.append(f'{where}: includes "{include}", which is neither beside it nor generated')
                    continue
                target = folder_of(include, layer_folders)
                if target == folder:
                    continue
                if target is None:
                    findings.append(f'{where}: includes "{include}", which is in no layer')
                elif target in allowed:
                    used_folders.add(target)
                elif level.get(target, len(LEVELS)) >= level[folder]:
                    findings.append(f'{where}: includes "{include}": {target}/ is not below {folder}/')
                else:
                    findings.append(f'{where}: includes "{include}", but {name} does not use the layer of '
                                    f'{target}/ (add it in {folder}/CMakeLists.txt)')
        for target, used in sorted(allowed.items()):
            if target not in used_folders:
                findings.append(f"{folder}/CMakeLists.txt: {name} uses {used} but includes nothing of {target}/")
    return findings


def picture(layers):
    by_folder = {folder: (name, uses) for name, (folder, uses) in layers.items()}
    folder_of_layer = {name: folder for name, (folder, _) in layers.items()}
    for i, folders in reversed(list(enumerate(LEVELS))):
        for folder in folders:
            if folder not in by_folder:
                continue
            name, uses = by_folder[folder]
            arrows = ", ".join(folder_of_layer.get(u, u) for u in uses) or "nothing"
            print(f"{i + 1}  {folder + '/':18} {name:16} uses {arrows}")


def main():
    args = sys.argv[1:]
    show = args[:1] == ["--picture"]
    if show:
        args = args[1:]
    if len(args) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    src, layers_file, generated = args
    layers = read_layers(layers_file)
    if show:
        picture(layers)
    findings = check(src, layers, generated)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
