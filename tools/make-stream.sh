#!/usr/bin/env bash
# Writes the demo's soundtrack (Ogg Vorbis) and video (Ogg Theora, 320x240) into content/stream/
# from ffmpeg's generated sources. The files are committed; run this only to change them:
#   bash tools/make-stream.sh
# ffmpeg (Debian's package) only makes the files; the engine never runs it.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/content/stream"
mkdir -p "$out"

# Four seconds of a plucked A-minor arpeggio, a note every quarter second, the two channels a
# fifth apart.
note='pow(2,if(eq(mod(floor(t*4),4),0),0,if(eq(mod(floor(t*4),4),1),3,if(eq(mod(floor(t*4),4),2),7,12)))/12)'
pluck='exp(-12*mod(t,0.25))'
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "aevalsrc='0.3*sin(2*PI*t*220*$note)*$pluck|0.3*sin(2*PI*t*330*$note)*$pluck':s=22050:d=4" \
  -c:a libvorbis -q:a 1 -map_metadata -1 -fflags +bitexact "$out/theme.ogg"

# Two seconds of the moving test pattern.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=2" \
  -c:v libtheora -q:v 4 -pix_fmt yuv420p -map_metadata -1 -fflags +bitexact "$out/clip.ogv"

ls -l "$out"
