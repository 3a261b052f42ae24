#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# Packs a Windows build folder's program folder (stage/<name>, laid out by scripts/windows.sh)
# as an MSI with wixl: wixl-heat lists the files as components, packaging/windows/korvalin3d.wxs
# is the product around them. wixl reads sources by relative paths only, so it runs in the
# build folder. The test of upgrades packs the same folder under a newer version this way.
# Usage: scripts/windows-msi.sh BUILD_DIR NAME VERSION OUTPUT.msi
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1 name=$2 version=$3
out=$(realpath -m "$4")
cd "$dir"
cp "$root/packaging/windows/korvalin3d.wxs" product.wxs
(cd stage && find "$name" -type f | LC_ALL=C sort |
  wixl-heat --prefix "$name/" --component-group CG.files --var var.SourceDir \
    --directory-ref INSTALLDIR --win64) > files.wxs
# A folder that holds only folders (models/, and the program folder itself) is no component's
# folder, and the installer leaves it behind on removal; a component of its own removes it
# (its GUID derived from the folder's id, so that it stays the same from build to build).
python3 - files.wxs <<'PY'
import sys, uuid
import xml.etree.ElementTree as ET
ns = "http://schemas.microsoft.com/wix/2006/wi"
q = lambda tag: f"{{{ns}}}{tag}"
ET.register_namespace("", ns)
tree = ET.parse(sys.argv[1])
group = tree.getroot().find(".//" + q("ComponentGroup"))
def remover(parent, folder_id):
    cid = "rm" + folder_id
    component = ET.SubElement(parent, q("Component"), Id=cid, Win64="$(var.Win64)",
                              Guid=str(uuid.uuid5(uuid.NAMESPACE_URL, "korvalin3d/" + folder_id)).upper())
    ET.SubElement(component, q("RemoveFolder"), Id=cid, On="uninstall")
    ET.SubElement(group, q("ComponentRef"), Id=cid)
for ref in tree.getroot().iter(q("DirectoryRef")):
    remover(ref, ref.get("Id"))
    for directory in ref.iter(q("Directory")):
        if directory.get("Name") != "." and directory.find(q("Component")) is None:
            remover(directory, directory.get("Id"))
tree.write(sys.argv[1], encoding="utf-8", xml_declaration=True)
PY
wixl --arch x64 -D Win64=yes -D Version="$version" -D SourceDir="stage/$name" \
  -D Icon=packaging/windows/korvalin3d.ico -o "$out" product.wxs files.wxs
