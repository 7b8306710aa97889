#!/bin/sh
# A LibreOffice that takes its time: it tells the test that it runs (its process id in the file
# $BRENDOK_TEST_MARK), waits until the file $BRENDOK_TEST_GO exists, then "converts" its input,
# the last argument, by copying it as <stem>.pdf into the folder after --outdir.
echo $$ > "$BRENDOK_TEST_MARK.new" && mv "$BRENDOK_TEST_MARK.new" "$BRENDOK_TEST_MARK"
n=0
while [ ! -e "$BRENDOK_TEST_GO" ] && [ $n -lt 600 ]; do
    sleep 0.05
    n=$((n + 1))
done
outdir=
while [ $# -gt 1 ]; do
    if [ "$1" = "--outdir" ]; then
        outdir=$2
    fi
    shift
done
name=$(basename "$1")
cp "$1" "$outdir/${name%.*}.pdf"
