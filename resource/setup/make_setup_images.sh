#!/bin/sh
# Draws the twelve pictures of the first-run setup steps with ffmpeg: a dark diagonal
# gradient in the step's colours crossed by a bright racing line (a wave of the step's own
# frequency and phase) with a faint kerb of light and dark blocks along it; the finish
# picture's line is chequered. 1280 x 720 JPEG. Run from this folder.
set -e

# name, gradient start (r g b), gradient end (r g b), line colour (r g b), waves, phase, chequered
draw() {
  name=$1; r0=$2; g0=$3; b0=$4; r1=$5; g1=$6; b1=$7; lr=$8; lg=$9; lb=${10}; f=${11}; p=${12}; chk=${13}
  # Distance of a pixel from the racing line, in pixels.
  d="abs(Y-(H*0.62+H*0.16*sin(2*PI*${f}*X/W+${p})))"
  # 1 on the line, 0.45 on its kerb, 0 elsewhere; the chequered line alternates 1 and 0.2.
  on="if(lt(${d},14),if(${chk},if(mod(floor(X/28)+floor(Y/14),2),1,0.2),1),if(lt(${d},26),if(mod(floor(X/40),2),0.45,0.15),0))"
  t="(X/W*0.7+Y/H*0.3)"
  ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=1280x720,format=rgb24" -frames:v 1 -vf \
    "geq=r='clip((${r0}+(${r1}-${r0})*${t})*(1-${on})+${lr}*${on},0,255)':g='clip((${g0}+(${g1}-${g0})*${t})*(1-${on})+${lg}*${on},0,255)':b='clip((${b0}+(${b1}-${b0})*${t})*(1-${on})+${lb}*${on},0,255)'" \
    -q:v 3 "${name}"
}

draw background_intro.jpg          21 21 21   69 90 100  222 222 222  1.0 0.0 0
draw background_racers.jpg         40 16 16  108 40 40   230 200 200  1.5 0.6 0
draw background_pit_crew.jpg       16 30 24   50 96 80   200 230 210  2.0 1.2 0
draw background_race_coaches.jpg   18 22 40   60 72 130  200 210 240  1.2 2.0 0
draw background_fans.jpg           38 28 12  120 90 30   240 225 190  2.5 0.3 0
draw background_brimlalogin.jpg    21 21 21   84 110 122 222 222 222  0.8 1.6 0
draw background_preferences.jpg    24 24 30   72 72 96   210 210 225  1.8 2.6 0
draw background_tour.jpg           30 18 36   96 56 110  230 205 240  1.3 0.9 0
draw background_events.jpg         40 20 12  130 60 30   240 210 190  2.2 1.9 0
draw background_tracks.jpg         14 30 34   40 100 110 195 230 235  1.6 0.1 0
draw background_dashboard.jpg      20 20 26   90 40 40   230 120 120  3.0 2.3 0
draw background_finish.jpg         21 21 21   69 90 100  240 240 240  1.0 1.0 1
