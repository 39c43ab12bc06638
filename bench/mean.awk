# The average of meancalc's input: the count on the first line, then one number per line.
NR == 1 { n = $1; next }
NR <= n + 1 { sum += $1 }
END { printf "Prumer =%8.0f\r\n", sum / n }
