local units = {}
for i = 0, 199 do
  local gear = {}
  for k = 0, i % 3 do
    gear[#gear + 1] = { w = (i + k) % 7 + 1 }
  end
  units[#units + 1] = { hp = (i * 37) % 100 + 1, x = (i * 13) % 50 + 0.5, y = i % 9, armor = i % 4, gear = gear }
end
local bench = { squad = 3, units = units }
local floor = math.floor
function main()
  local total = 0
  for pass = 0, 500 - 1 do
    for _, u in ipairs(bench.units) do
      total = total + floor(u.hp) * 2 - floor(u.x) % 3
      if u.y > 4 then
        total = total + floor(u.armor) * floor(bench.squad)
      end
      for _, g in ipairs(u.gear) do
        total = total + floor(g.w)
      end
    end
  end
  return total
end
if not embedded then print(main()) end
