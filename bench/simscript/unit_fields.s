bench {
  squad [3]
  units {
    unit { hp [1] x [0.5] y [0] armor [0] gear { item { w [1] } } }
    unit { hp [38] x [13.5] y [1] armor [1] gear { item { w [2] } item { w [3] } } }
    unit { hp [75] x [26.5] y [2] armor [2] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [12] x [39.5] y [3] armor [3] gear { item { w [4] } } }
    unit { hp [49] x [2.5] y [4] armor [0] gear { item { w [5] } item { w [6] } } }
    unit { hp [86] x [15.5] y [5] armor [1] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [23] x [28.5] y [6] armor [2] gear { item { w [7] } } }
    unit { hp [60] x [41.5] y [7] armor [3] gear { item { w [1] } item { w [2] } } }
    unit { hp [97] x [4.5] y [8] armor [0] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [34] x [17.5] y [0] armor [1] gear { item { w [3] } } }
    unit { hp [71] x [30.5] y [1] armor [2] gear { item { w [4] } item { w [5] } } }
    unit { hp [8] x [43.5] y [2] armor [3] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [45] x [6.5] y [3] armor [0] gear { item { w [6] } } }
    unit { hp [82] x [19.5] y [4] armor [1] gear { item { w [7] } item { w [1] } } }
    unit { hp [19] x [32.5] y [5] armor [2] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [56] x [45.5] y [6] armor [3] gear { item { w [2] } } }
    unit { hp [93] x [8.5] y [7] armor [0] gear { item { w [3] } item { w [4] } } }
    unit { hp [30] x [21.5] y [8] armor [1] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [67] x [34.5] y [0] armor [2] gear { item { w [5] } } }
    unit { hp [4] x [47.5] y [1] armor [3] gear { item { w [6] } item { w [7] } } }
    unit { hp [41] x [10.5] y [2] armor [0] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [78] x [23.5] y [3] armor [1] gear { item { w [1] } } }
    unit { hp [15] x [36.5] y [4] armor [2] gear { item { w [2] } item { w [3] } } }
    unit { hp [52] x [49.5] y [5] armor [3] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [89] x [12.5] y [6] armor [0] gear { item { w [4] } } }
    unit { hp [26] x [25.5] y [7] armor [1] gear { item { w [5] } item { w [6] } } }
    unit { hp [63] x [38.5] y [8] armor [2] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [100] x [1.5] y [0] armor [3] gear { item { w [7] } } }
    unit { hp [37] x [14.5] y [1] armor [0] gear { item { w [1] } item { w [2] } } }
    unit { hp [74] x [27.5] y [2] armor [1] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [11] x [40.5] y [3] armor [2] gear { item { w [3] } } }
    unit { hp [48] x [3.5] y [4] armor [3] gear { item { w [4] } item { w [5] } } }
    unit { hp [85] x [16.5] y [5] armor [0] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [22] x [29.5] y [6] armor [1] gear { item { w [6] } } }
    unit { hp [59] x [42.5] y [7] armor [2] gear { item { w [7] } item { w [1] } } }
    unit { hp [96] x [5.5] y [8] armor [3] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [33] x [18.5] y [0] armor [0] gear { item { w [2] } } }
    unit { hp [70] x [31.5] y [1] armor [1] gear { item { w [3] } item { w [4] } } }
    unit { hp [7] x [44.5] y [2] armor [2] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [44] x [7.5] y [3] armor [3] gear { item { w [5] } } }
    unit { hp [81] x [20.5] y [4] armor [0] gear { item { w [6] } item { w [7] } } }
    unit { hp [18] x [33.5] y [5] armor [1] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [55] x [46.5] y [6] armor [2] gear { item { w [1] } } }
    unit { hp [92] x [9.5] y [7] armor [3] gear { item { w [2] } item { w [3] } } }
    unit { hp [29] x [22.5] y [8] armor [0] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [66] x [35.5] y [0] armor [1] gear { item { w [4] } } }
    unit { hp [3] x [48.5] y [1] armor [2] gear { item { w [5] } item { w [6] } } }
    unit { hp [40] x [11.5] y [2] armor [3] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [77] x [24.5] y [3] armor [0] gear { item { w [7] } } }
    unit { hp [14] x [37.5] y [4] armor [1] gear { item { w [1] } item { w [2] } } }
    unit { hp [51] x [0.5] y [5] armor [2] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [88] x [13.5] y [6] armor [3] gear { item { w [3] } } }
    unit { hp [25] x [26.5] y [7] armor [0] gear { item { w [4] } item { w [5] } } }
    unit { hp [62] x [39.5] y [8] armor [1] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [99] x [2.5] y [0] armor [2] gear { item { w [6] } } }
    unit { hp [36] x [15.5] y [1] armor [3] gear { item { w [7] } item { w [1] } } }
    unit { hp [73] x [28.5] y [2] armor [0] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [10] x [41.5] y [3] armor [1] gear { item { w [2] } } }
    unit { hp [47] x [4.5] y [4] armor [2] gear { item { w [3] } item { w [4] } } }
    unit { hp [84] x [17.5] y [5] armor [3] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [21] x [30.5] y [6] armor [0] gear { item { w [5] } } }
    unit { hp [58] x [43.5] y [7] armor [1] gear { item { w [6] } item { w [7] } } }
    unit { hp [95] x [6.5] y [8] armor [2] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [32] x [19.5] y [0] armor [3] gear { item { w [1] } } }
    unit { hp [69] x [32.5] y [1] armor [0] gear { item { w [2] } item { w [3] } } }
    unit { hp [6] x [45.5] y [2] armor [1] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [43] x [8.5] y [3] armor [2] gear { item { w [4] } } }
    unit { hp [80] x [21.5] y [4] armor [3] gear { item { w [5] } item { w [6] } } }
    unit { hp [17] x [34.5] y [5] armor [0] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [54] x [47.5] y [6] armor [1] gear { item { w [7] } } }
    unit { hp [91] x [10.5] y [7] armor [2] gear { item { w [1] } item { w [2] } } }
    unit { hp [28] x [23.5] y [8] armor [3] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [65] x [36.5] y [0] armor [0] gear { item { w [3] } } }
    unit { hp [2] x [49.5] y [1] armor [1] gear { item { w [4] } item { w [5] } } }
    unit { hp [39] x [12.5] y [2] armor [2] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [76] x [25.5] y [3] armor [3] gear { item { w [6] } } }
    unit { hp [13] x [38.5] y [4] armor [0] gear { item { w [7] } item { w [1] } } }
    unit { hp [50] x [1.5] y [5] armor [1] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [87] x [14.5] y [6] armor [2] gear { item { w [2] } } }
    unit { hp [24] x [27.5] y [7] armor [3] gear { item { w [3] } item { w [4] } } }
    unit { hp [61] x [40.5] y [8] armor [0] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [98] x [3.5] y [0] armor [1] gear { item { w [5] } } }
    unit { hp [35] x [16.5] y [1] armor [2] gear { item { w [6] } item { w [7] } } }
    unit { hp [72] x [29.5] y [2] armor [3] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [9] x [42.5] y [3] armor [0] gear { item { w [1] } } }
    unit { hp [46] x [5.5] y [4] armor [1] gear { item { w [2] } item { w [3] } } }
    unit { hp [83] x [18.5] y [5] armor [2] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [20] x [31.5] y [6] armor [3] gear { item { w [4] } } }
    unit { hp [57] x [44.5] y [7] armor [0] gear { item { w [5] } item { w [6] } } }
    unit { hp [94] x [7.5] y [8] armor [1] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [31] x [20.5] y [0] armor [2] gear { item { w [7] } } }
    unit { hp [68] x [33.5] y [1] armor [3] gear { item { w [1] } item { w [2] } } }
    unit { hp [5] x [46.5] y [2] armor [0] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [42] x [9.5] y [3] armor [1] gear { item { w [3] } } }
    unit { hp [79] x [22.5] y [4] armor [2] gear { item { w [4] } item { w [5] } } }
    unit { hp [16] x [35.5] y [5] armor [3] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [53] x [48.5] y [6] armor [0] gear { item { w [6] } } }
    unit { hp [90] x [11.5] y [7] armor [1] gear { item { w [7] } item { w [1] } } }
    unit { hp [27] x [24.5] y [8] armor [2] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [64] x [37.5] y [0] armor [3] gear { item { w [2] } } }
    unit { hp [1] x [0.5] y [1] armor [0] gear { item { w [3] } item { w [4] } } }
    unit { hp [38] x [13.5] y [2] armor [1] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [75] x [26.5] y [3] armor [2] gear { item { w [5] } } }
    unit { hp [12] x [39.5] y [4] armor [3] gear { item { w [6] } item { w [7] } } }
    unit { hp [49] x [2.5] y [5] armor [0] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [86] x [15.5] y [6] armor [1] gear { item { w [1] } } }
    unit { hp [23] x [28.5] y [7] armor [2] gear { item { w [2] } item { w [3] } } }
    unit { hp [60] x [41.5] y [8] armor [3] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [97] x [4.5] y [0] armor [0] gear { item { w [4] } } }
    unit { hp [34] x [17.5] y [1] armor [1] gear { item { w [5] } item { w [6] } } }
    unit { hp [71] x [30.5] y [2] armor [2] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [8] x [43.5] y [3] armor [3] gear { item { w [7] } } }
    unit { hp [45] x [6.5] y [4] armor [0] gear { item { w [1] } item { w [2] } } }
    unit { hp [82] x [19.5] y [5] armor [1] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [19] x [32.5] y [6] armor [2] gear { item { w [3] } } }
    unit { hp [56] x [45.5] y [7] armor [3] gear { item { w [4] } item { w [5] } } }
    unit { hp [93] x [8.5] y [8] armor [0] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [30] x [21.5] y [0] armor [1] gear { item { w [6] } } }
    unit { hp [67] x [34.5] y [1] armor [2] gear { item { w [7] } item { w [1] } } }
    unit { hp [4] x [47.5] y [2] armor [3] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [41] x [10.5] y [3] armor [0] gear { item { w [2] } } }
    unit { hp [78] x [23.5] y [4] armor [1] gear { item { w [3] } item { w [4] } } }
    unit { hp [15] x [36.5] y [5] armor [2] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [52] x [49.5] y [6] armor [3] gear { item { w [5] } } }
    unit { hp [89] x [12.5] y [7] armor [0] gear { item { w [6] } item { w [7] } } }
    unit { hp [26] x [25.5] y [8] armor [1] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [63] x [38.5] y [0] armor [2] gear { item { w [1] } } }
    unit { hp [100] x [1.5] y [1] armor [3] gear { item { w [2] } item { w [3] } } }
    unit { hp [37] x [14.5] y [2] armor [0] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [74] x [27.5] y [3] armor [1] gear { item { w [4] } } }
    unit { hp [11] x [40.5] y [4] armor [2] gear { item { w [5] } item { w [6] } } }
    unit { hp [48] x [3.5] y [5] armor [3] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [85] x [16.5] y [6] armor [0] gear { item { w [7] } } }
    unit { hp [22] x [29.5] y [7] armor [1] gear { item { w [1] } item { w [2] } } }
    unit { hp [59] x [42.5] y [8] armor [2] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [96] x [5.5] y [0] armor [3] gear { item { w [3] } } }
    unit { hp [33] x [18.5] y [1] armor [0] gear { item { w [4] } item { w [5] } } }
    unit { hp [70] x [31.5] y [2] armor [1] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [7] x [44.5] y [3] armor [2] gear { item { w [6] } } }
    unit { hp [44] x [7.5] y [4] armor [3] gear { item { w [7] } item { w [1] } } }
    unit { hp [81] x [20.5] y [5] armor [0] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [18] x [33.5] y [6] armor [1] gear { item { w [2] } } }
    unit { hp [55] x [46.5] y [7] armor [2] gear { item { w [3] } item { w [4] } } }
    unit { hp [92] x [9.5] y [8] armor [3] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [29] x [22.5] y [0] armor [0] gear { item { w [5] } } }
    unit { hp [66] x [35.5] y [1] armor [1] gear { item { w [6] } item { w [7] } } }
    unit { hp [3] x [48.5] y [2] armor [2] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [40] x [11.5] y [3] armor [3] gear { item { w [1] } } }
    unit { hp [77] x [24.5] y [4] armor [0] gear { item { w [2] } item { w [3] } } }
    unit { hp [14] x [37.5] y [5] armor [1] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [51] x [0.5] y [6] armor [2] gear { item { w [4] } } }
    unit { hp [88] x [13.5] y [7] armor [3] gear { item { w [5] } item { w [6] } } }
    unit { hp [25] x [26.5] y [8] armor [0] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [62] x [39.5] y [0] armor [1] gear { item { w [7] } } }
    unit { hp [99] x [2.5] y [1] armor [2] gear { item { w [1] } item { w [2] } } }
    unit { hp [36] x [15.5] y [2] armor [3] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [73] x [28.5] y [3] armor [0] gear { item { w [3] } } }
    unit { hp [10] x [41.5] y [4] armor [1] gear { item { w [4] } item { w [5] } } }
    unit { hp [47] x [4.5] y [5] armor [2] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [84] x [17.5] y [6] armor [3] gear { item { w [6] } } }
    unit { hp [21] x [30.5] y [7] armor [0] gear { item { w [7] } item { w [1] } } }
    unit { hp [58] x [43.5] y [8] armor [1] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [95] x [6.5] y [0] armor [2] gear { item { w [2] } } }
    unit { hp [32] x [19.5] y [1] armor [3] gear { item { w [3] } item { w [4] } } }
    unit { hp [69] x [32.5] y [2] armor [0] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [6] x [45.5] y [3] armor [1] gear { item { w [5] } } }
    unit { hp [43] x [8.5] y [4] armor [2] gear { item { w [6] } item { w [7] } } }
    unit { hp [80] x [21.5] y [5] armor [3] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [17] x [34.5] y [6] armor [0] gear { item { w [1] } } }
    unit { hp [54] x [47.5] y [7] armor [1] gear { item { w [2] } item { w [3] } } }
    unit { hp [91] x [10.5] y [8] armor [2] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [28] x [23.5] y [0] armor [3] gear { item { w [4] } } }
    unit { hp [65] x [36.5] y [1] armor [0] gear { item { w [5] } item { w [6] } } }
    unit { hp [2] x [49.5] y [2] armor [1] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [39] x [12.5] y [3] armor [2] gear { item { w [7] } } }
    unit { hp [76] x [25.5] y [4] armor [3] gear { item { w [1] } item { w [2] } } }
    unit { hp [13] x [38.5] y [5] armor [0] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [50] x [1.5] y [6] armor [1] gear { item { w [3] } } }
    unit { hp [87] x [14.5] y [7] armor [2] gear { item { w [4] } item { w [5] } } }
    unit { hp [24] x [27.5] y [8] armor [3] gear { item { w [5] } item { w [6] } item { w [7] } } }
    unit { hp [61] x [40.5] y [0] armor [0] gear { item { w [6] } } }
    unit { hp [98] x [3.5] y [1] armor [1] gear { item { w [7] } item { w [1] } } }
    unit { hp [35] x [16.5] y [2] armor [2] gear { item { w [1] } item { w [2] } item { w [3] } } }
    unit { hp [72] x [29.5] y [3] armor [3] gear { item { w [2] } } }
    unit { hp [9] x [42.5] y [4] armor [0] gear { item { w [3] } item { w [4] } } }
    unit { hp [46] x [5.5] y [5] armor [1] gear { item { w [4] } item { w [5] } item { w [6] } } }
    unit { hp [83] x [18.5] y [6] armor [2] gear { item { w [5] } } }
    unit { hp [20] x [31.5] y [7] armor [3] gear { item { w [6] } item { w [7] } } }
    unit { hp [57] x [44.5] y [8] armor [0] gear { item { w [7] } item { w [1] } item { w [2] } } }
    unit { hp [94] x [7.5] y [0] armor [1] gear { item { w [1] } } }
    unit { hp [31] x [20.5] y [1] armor [2] gear { item { w [2] } item { w [3] } } }
    unit { hp [68] x [33.5] y [2] armor [3] gear { item { w [3] } item { w [4] } item { w [5] } } }
    unit { hp [5] x [46.5] y [3] armor [0] gear { item { w [4] } } }
    unit { hp [42] x [9.5] y [4] armor [1] gear { item { w [5] } item { w [6] } } }
    unit { hp [79] x [22.5] y [5] armor [2] gear { item { w [6] } item { w [7] } item { w [1] } } }
    unit { hp [16] x [35.5] y [6] armor [3] gear { item { w [7] } } }
    unit { hp [53] x [48.5] y [7] armor [0] gear { item { w [1] } item { w [2] } } }
    unit { hp [90] x [11.5] y [8] armor [1] gear { item { w [2] } item { w [3] } item { w [4] } } }
    unit { hp [27] x [24.5] y [0] armor [2] gear { item { w [3] } } }
    unit { hp [64] x [37.5] y [1] armor [3] gear { item { w [4] } item { w [5] } } }
  }
  main [() {
    total = 0;
    for pass = 0 to 500 {
      for each u in units {
        total = total + toInt(u.hp) * 2 - toInt(u.x) % 3;
        if (u.y > 4) {
          total = total + toInt(u.armor) * toInt(squad);
        }
        for each g in u.gear {
          total = total + toInt(g.w);
        }
      }
    }
    return total;
  }]
}
