#!/usr/bin/env python3
"""Prints which folders of src include which, one line per folder, and fails on a circle.

A folder is a unit's folder below src (game, level, engine/scene, ...); an edge A -> B means
a file in A includes a header in B. Includes within one folder are not edges. Exit status 1
and the circle printed when the folders include each other round in a circle.

Usage: include_graph.py [SRC_FOLDER]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(path, src):
    return path.parent.relative_to(src).as_posix()


def read_graph(src):
    graph = {}
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.h', '.cpp'):
            continue
        here = folder_of(path, src)
        graph.setdefault(here, set())
        for name in INCLUDE.findall(path.read_text(encoding='utf-8', errors='replace')):
            target = src / name
            if target.exists():
                there = folder_of(target, src)
            elif (path.parent / name).exists():
                there = folder_of(path.parent / name, src)
            else:
                continue  # generated or outside src
            if there != here:
                graph[here].add(there)
    return graph


def find_circle(graph):
    """One circle as a list of folders (first repeated at the end), or None."""
    state = {}  # absent: unseen, 1: on the current path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else 'src').resolve()
    graph = read_graph(src)
    for folder in sorted(graph):
        print(f"{folder} -> {', '.join(sorted(graph[folder])) or '(nothing)'}")
    circle = find_circle(graph)
    if circle:
        print('circle: ' + ' -> '.join(circle))
        return 1
    print('no circle')
    return 0


if __name__ == '__main__':
    sys.exit(main())
