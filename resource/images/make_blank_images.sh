#!/bin/sh
# Draws the placeholder pictures of the profile and device editors with ffmpeg:
# blank_avatar_image.jpg (a grey head and shoulders) and blank_profile_image.jpg (a dark
# band fading from the theme's blue-grey). Run from this folder.
set -e
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=300x300,format=rgb24" -frames:v 1 -vf \
  "geq=r='if(lt(hypot(X-150,Y-118),56)+lt(pow((X-150)/112,2)+pow((Y-305)/105,2),1),140,60)':g='if(lt(hypot(X-150,Y-118),56)+lt(pow((X-150)/112,2)+pow((Y-305)/105,2),1),140,62)':b='if(lt(hypot(X-150,Y-118),56)+lt(pow((X-150)/112,2)+pow((Y-305)/105,2),1),140,66)'" \
  -q:v 3 blank_avatar_image.jpg
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=600x300,format=rgb24" -frames:v 1 -vf \
  "geq=r='38+40*X/W':g='50+40*X/W':b='56+44*X/W'" -q:v 3 blank_profile_image.jpg
